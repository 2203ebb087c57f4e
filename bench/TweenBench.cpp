#include <benchmark/benchmark.h>

#include <vector>

#include "host/scene/Scene.h"
#include "host/tween/TweenManager.h"
#include "host/tween/Tweens.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// One frame of the tween phase with `count` world-move tweens running (flying icons, arrows).
void BM_AdvanceMoveTweens(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    TweenManager manager;
    Scene scene;
    scene.MakeCurrent();
    scene.SetSystem(Scene::Phase::Tweens, &manager);
    for (int i = 0; i < count; ++i) {
        Transform& t = scene.CreateObject("icon").transform();
        // Long enough that none ends while the benchmark runs.
        Tweens::Move(t, {static_cast<float>(i), 1, 0}, 1e6f).SetEase(Ease::Linear);
    }
    manager.Step(kDt);
    for (auto _ : state) manager.Step(kDt);
    if (manager.activeCount() != count) state.SkipWithError("a tween ended early");
    state.counters["ns_per_tween"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AdvanceMoveTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
