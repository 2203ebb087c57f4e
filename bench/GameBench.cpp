#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/bot/HeadlessGame.h"
#include "content/GameContent.h"
#include "content/LevelFolder.h"
#include "host/services/Log.h"
#include "host/services/MemoryStore.h"

namespace {

// The default four-island level (03-four-corners.json), by its place in the level list.
constexpr int kFourIslandLevel = 3;
constexpr int kExpectedIslands = 4;
constexpr int kGameSecondsPerIteration = 60;
constexpr int kWarmUpSeconds = 30;      // long enough for every island's AI to be at work
constexpr float kAwakeDistance = 1e5f;  // beyond any map: no island is ever switched off
constexpr int kFramesPerSecond = 60;

// Counts what the game logs without keeping it: a long benchmark would otherwise hold
// every line in memory.
class CountingLogSink : public LogSink {
public:
    void Write(Level level, const std::string&) override {
        if (level == Level::Error) ++errors;
    }
    int errors = 0;
};

// The content and the sinks one benchmark's games share; the game itself comes and goes.
class Bench {
public:
    explicit Bench(bool allAwake) : previousSink_(Log::SetSink(&log_)) {
        content_.LoadLevels(LevelFolder());
        LevelData* level = content_.levels.size() >= static_cast<std::size_t>(kFourIslandLevel)
                               ? &content_.levels[kFourIslandLevel - 1]
                               : nullptr;
        if (!level || static_cast<int>(level->islands.size()) != kExpectedIslands) {
            problem_ = "level " + std::to_string(kFourIslandLevel) + " in " +
                       LevelFolder().string() + " is missing or has not four islands";
            return;
        }
        if (allAwake) {
            level->enableDistance = kAwakeDistance;
            level->disableDistance = 2 * kAwakeDistance;
        }
    }
    ~Bench() {
        game_.reset();
        Log::SetSink(previousSink_);
    }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    const std::string& problem() const { return problem_; }
    int errors() const { return log_.errors; }
    HeadlessGame& game() { return *game_; }

    // A new game of the four-island level; the old one goes first (only one may exist).
    HeadlessGame& NewGame(std::uint64_t seed, bool bot) {
        game_.reset();
        store_ = std::make_unique<MemoryStore>();
        store_->SetInt("load", 0);
        store_->SetInt("_level", kFourIslandLevel);
        HeadlessGame::Options options;
        options.seed = seed;
        options.bot = bot;
        game_ = std::make_unique<HeadlessGame>(content_, *store_, options);
        return *game_;
    }

private:
    CountingLogSink log_;
    LogSink* previousSink_;
    GameContent content_;
    std::string problem_;
    std::unique_ptr<MemoryStore> store_;
    std::unique_ptr<HeadlessGame> game_;
};

// The bot playing the four-island level as the desktop game would run it (islands wake as
// the camera nears them). Each iteration is a fresh game of 60 s game time (less if it ends
// first), its build not timed. x_realtime = game seconds per wall-clock second
// (target at least 100, aim 300).
void HeadlessGame60s(benchmark::State& state, bool bot) {
    Bench bench(false);
    if (!bench.problem().empty()) {
        state.SkipWithError(bench.problem().c_str());
        return;
    }
    std::uint64_t seed = 1;
    double gameSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        HeadlessGame& game = bench.NewGame(seed++, bot);
        const double start = game.time();
        state.ResumeTiming();
        for (int f = 0; f < kGameSecondsPerIteration * kFramesPerSecond && !game.ended(); ++f)
            game.Step();
        gameSeconds += game.time() - start;
    }
    state.counters["x_realtime"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["log_errors"] = bench.errors();
}
void BM_HeadlessBotGame(benchmark::State& state) { HeadlessGame60s(state, true); }
BENCHMARK(BM_HeadlessBotGame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The same with nobody playing: the computer islands alone, Blue's hero standing. A bot game
// should cost little more (aim: at least 0.8 of this speed).
void BM_HeadlessIdleGame(benchmark::State& state) { HeadlessGame60s(state, false); }
BENCHMARK(BM_HeadlessIdleGame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Minute M of a bot game of the four-island level, the minutes before it played off the
// clock: a game grows more people and battles as it goes. Each iteration is a fresh game
// (the next seed when one ends before minute M); x_realtime as above.
void BM_BotGameMinute(benchmark::State& state) {
    const int minute = static_cast<int>(state.range(0));
    Bench bench(false);
    if (!bench.problem().empty()) {
        state.SkipWithError(bench.problem().c_str());
        return;
    }
    std::uint64_t seed = 1;
    double gameSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        HeadlessGame* game = nullptr;
        for (int tries = 0; tries < 20 && !game; ++tries) {
            game = &bench.NewGame(seed++, true);
            for (int f = 0; f < (minute - 1) * 60 * kFramesPerSecond && !game->ended(); ++f)
                game->Step();
            if (game->ended()) game = nullptr;
        }
        if (!game) {
            state.SkipWithError("every game ended before that minute");
            return;
        }
        const double start = game->time();
        state.ResumeTiming();
        for (int f = 0; f < 60 * kFramesPerSecond && !game->ended(); ++f) game->Step();
        gameSeconds += game->time() - start;
    }
    state.counters["x_realtime"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["log_errors"] = bench.errors();
}
BENCHMARK(BM_BotGameMinute)
    ->DenseRange(1, 8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// One frame of the four-island level with every island switched on, after 30 s of play so
// that every island's people are working, fighting and buying (target at most 1.5 ms).
// Arg 0: nobody steers Blue's hero; arg 1: the bot plays. A game that ends is replaced by
// a fresh one, warmed up again off the clock, so ended games' cheap frames do not count.
void BM_FrameAllIslandsOn(benchmark::State& state) {
    const bool bot = state.range(0) != 0;
    Bench bench(true);
    if (!bench.problem().empty()) {
        state.SkipWithError(bench.problem().c_str());
        return;
    }
    std::uint64_t seed = 1;
    const auto warmUp = [&] {
        HeadlessGame& game = bench.NewGame(seed++, bot);
        for (int f = 0; f < kWarmUpSeconds * kFramesPerSecond && !game.ended(); ++f) game.Step();
    };
    warmUp();
    for (auto _ : state) {
        if (bench.game().ended()) {
            state.PauseTiming();
            warmUp();
            state.ResumeTiming();
        }
        bench.game().Step();
    }
    state.counters["log_errors"] = bench.errors();
}
BENCHMARK(BM_FrameAllIslandsOn)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
