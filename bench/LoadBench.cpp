#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "app/bot/HeadlessGame.h"
#include "content/GameContent.h"
#include "content/LevelFolder.h"
#include "content/level/LevelGeometry.h"
#include "engine/nav/DetourNavigationWorld.h"
#include "host/services/Log.h"
#include "host/services/MemoryStore.h"

namespace {

using Clock = std::chrono::steady_clock;

class QuietLog : public LogSink {
public:
    void Write(Level, const std::string&) override {}
};

// The start of a new game of `level`, from nothing to its first frame's state: the scene,
// the pools, the level and both navigation meshes (what Next, Restart and a resume cost).
// Milliseconds.
double LoadMs(GameContent& content, int level) {
    MemoryStore store;
    store.SetInt("load", 0);
    store.SetInt("_level", level);
    const Clock::time_point start = Clock::now();
    HeadlessGame game(content, store, {1, false, {}});
    benchmark::DoNotOptimize(&game);
    // The old scene's teardown is not the load's: Next and Restart pay it either way.
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A first load of a level (its meshes built) against a load of the same level again in the
// process (its meshes made from the kept tiles); the ratio is again / first (target: at most
// 0.2). Argument: the level.
void BM_LoadLevelFirstAndAgain(benchmark::State& state) {
    QuietLog quiet;
    LogSink* previous = Log::SetSink(&quiet);
    GameContent content;
    content.LoadLevels(LevelFolder());
    const int level = static_cast<int>(state.range(0));
    if (content.levels.size() < static_cast<std::size_t>(level)) {
        state.SkipWithError("the level folder has too few levels");
        Log::SetSink(previous);
        return;
    }
    double first = 0, again = 0;
    for (auto _ : state) {
        DetourNavigationWorld::ForgetBuiltMeshes();
        first += LoadMs(content, level);
        again += LoadMs(content, level);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["first_ms"] = first / n;
    state.counters["again_ms"] = again / n;
    state.counters["ratio"] = again / first;
    Log::SetSink(previous);
}
BENCHMARK(BM_LoadLevelFirstAndAgain)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The part of a load the kept meshes leave: the navigation input cut from the level's shapes.
void BM_LevelNavInput(benchmark::State& state) {
    QuietLog quiet;
    LogSink* previous = Log::SetSink(&quiet);
    GameContent content;
    content.LoadLevels(LevelFolder());
    const auto level = static_cast<std::size_t>(state.range(0));
    Log::SetSink(previous);
    if (content.levels.size() < level) {
        state.SkipWithError("the level folder has too few levels");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(LevelGeometry::NavInput(content.levels[level - 1]));
}
BENCHMARK(BM_LevelNavInput)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

}  // namespace
