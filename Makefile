# The two set-up commands of the README, plus benchmarks. Each runs the bootstrap first,
# so a fresh machine needs nothing else.
PRESET ?= default
JOBS ?= $(shell nproc)

.PHONY: play test bench build bootstrap asan-test clean

bootstrap:
	@scripts/bootstrap

build: bootstrap
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET) -j $(JOBS)

# Only the engine exists so far: this shows what the command will offer.
play: build
	@build/$(PRESET)/src/app/islands --help

test: build
	@ctest --preset $(PRESET)

asan-test: bootstrap
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan

bench: build
	@for b in build/$(PRESET)/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build
