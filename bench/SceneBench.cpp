/*
 * Times the scene's own per-frame overhead, using behaviours that do almost nothing: one set has a
 * trivial Update, the other a coroutine that only waits for the next frame. Both benchmarks run
 * one untimed step first to keep first-frame work off the clock.
 */
#include <benchmark/benchmark.h>

#include "host/scene/Behaviour.h"
#include "host/scene/Scene.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

class Counter : public Behaviour {
public:
    int n = 0;

protected:
    void Update() override { ++n; }
};

class Sleeper : public Behaviour {
public:
    // Never finishes: each resume runs straight to the next wait, so only the switching is
    // measured.
    Routine Loop() {
        for (;;) co_await NextFrame();
    }
};

// A frame's fixed cost per ticking behaviour (target: at most 50 ns).
void BM_FrameOverheadPerBehaviour(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Scene scene;
    scene.MakeCurrent();
    scene.Load([&](Scene& s) {
        for (int i = 0; i < count; ++i) s.CreateObject("b").AddComponent<Counter>();
    });
    scene.Step(kDt);
    for (auto _ : state) scene.Step(kDt);
    // Seconds per behaviour and frame: 10,000 behaviours in a 500 us frame give 50 ns.
    state.counters["ns_per_behaviour"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOverheadPerBehaviour)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Resuming suspended routines, one per behaviour, every frame.
void BM_RoutineResume(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Scene scene;
    scene.MakeCurrent();
    scene.Load([&](Scene& s) {
        for (int i = 0; i < count; ++i) s.CreateObject("r").AddComponent<Sleeper>();
    });
    // Sleeper does not start its own routine, so it is started here, once per object.
    for (Sleeper* s : scene.FindObjectsOfType<Sleeper>()) s->StartCoroutine(s->Loop());
    scene.Step(kDt);
    for (auto _ : state) scene.Step(kDt);
    state.counters["resumes_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RoutineResume)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
