# The two set-up commands of the README, plus benchmarks. Each runs the bootstrap first,
# so a fresh machine needs nothing else.
PRESET ?= default
JOBS ?= $(shell nproc)

.PHONY: play test quick bench build bootstrap asan-test fuzz clean

bootstrap:
	@scripts/bootstrap

build: bootstrap
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET) -j $(JOBS)

# The desktop game when there is a display; otherwise a headless game (islands sim), saying
# so. SIM_FLAGS passes flags on: make play SIM_FLAGS="--level 2".
ISLANDS := build/$(PRESET)/src/app/islands
SIM_FLAGS ?= --level 1 --max-minutes 30
play: build
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
		echo "No display here: playing a headless game instead (islands sim $(SIM_FLAGS))."; \
		$(ISLANDS) sim $(SIM_FLAGS); \
	else \
		$(ISLANDS) play; \
	fi

test: build
	@ctest --preset $(PRESET)

# The edit-build-test loop: every test but the long ones (label `slow`: the soak, the kills).
quick: build
	@ctest --preset $(PRESET) --label-exclude slow -j $(JOBS)

asan-test: bootstrap
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan
	@ctest --test-dir build/asan --label-regex slow --output-on-failure -j 4

bench: build
	@for b in build/$(PRESET)/bench/bench_*; do echo "== $$b"; $$b; done

# Every libFuzzer target for FUZZ_SECONDS each (clang, address and undefined sanitizers), on
# a scratch copy of its corpus under build/fuzz/runs; one summary line per target.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := LevelFuzzer SaveFuzzer InputFuzzer TuningFuzzer
fuzz: bootstrap
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS) --target $(FUZZ_TARGETS)
	@fuzz/run $(FUZZ_SECONDS) $(FUZZ_TARGETS)

clean:
	rm -rf build
