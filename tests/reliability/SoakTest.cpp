// Hours of play in one process: the bot on the four-island level with every island switched
// on, game after game, while the heap and the pools are watched. Leaks themselves are the
// leak checker's to find (the sanitizer build); this test finds memory that is still owned
// but keeps growing.

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/bot/HeadlessGame.h"
#include "content/GameContent.h"
#include "content/LevelFolder.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "host/services/MemoryStore.h"
#include "presentation/AnimatedFeedBack.h"
#include "presentation/PoolObject.h"

#if defined(__SANITIZE_ADDRESS__)
#define ISLANDS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ISLANDS_ASAN 1
#endif
#endif
#ifdef ISLANDS_ASAN
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
// GCC ships the runtime but not this header (clang does).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif
#endif

namespace {

constexpr int kFourIslandLevel = 3;
constexpr float kAwakeDistance = 1e5f;  // beyond any map
// Two hours of game time, in the sanitizer build too, where the leak checker looks at the
// end (some nine minutes there, three in the optimised build).
constexpr double kDefaultMinutes = 120;
// Within a tenth of the heap after the warm-up; pools may still take a few more objects.
constexpr double kHeapSlack = 0.10;
constexpr std::size_t kPoolSlack = 20;

// Bytes the program holds on the heap right now.
std::size_t LiveHeapBytes() {
#ifdef ISLANDS_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;  // small blocks, and the big ones malloc maps on their own
#endif
}

struct Sample {
    double minute = 0;
    std::size_t heap = 0;
    std::size_t objects = 0;  // every object of the scene, shown or hidden
    std::size_t pooled = 0;   // objects made by the two poolers, idle or handed out
};

Sample Take(double minute, const Scene& scene) {
    Sample s;
    s.minute = minute;
    s.heap = LiveHeapBytes();
    s.objects = scene.objects().size();
    for (const auto& o : scene.objects())
        if (o->GetComponent<PoolObject>() || o->GetComponent<AnimatedFeedBack>()) ++s.pooled;
    return s;
}

void Print(const char* what, const Sample& s) {
    std::printf("soak %s at %5.1f min: heap %zu bytes, %zu objects, %zu pooled\n", what, s.minute,
                s.heap, s.objects, s.pooled);
}

// Counts what the games log, so that a soak full of errors does not pass unseen.
class CountingSink : public LogSink {
public:
    void Write(Level level, const std::string& text) override {
        if (level != Level::Error) return;
        if (errors++ == 0) first = text;
    }
    int errors = 0;
    std::string first;
};

}  // namespace

TEST(SoakTest, HoursOfBotPlayKeepTheHeapAndThePoolsLevel) {
    double minutes = kDefaultMinutes;
    if (const char* env = std::getenv("ISLANDS_SOAK_MINUTES"); env && *env)
        minutes = std::atof(env);
    ASSERT_GE(minutes, 4) << "ISLANDS_SOAK_MINUTES: at least 4 minutes of game time";
    const double warmUp = minutes / 12;  // ten minutes of two hours
    const double middle = minutes / 2;

    CountingSink log;
    LogSink* previous = Log::SetSink(&log);
    GameContent content;
    content.LoadLevels(LevelFolder());
    ASSERT_GE(content.levels.size(), static_cast<std::size_t>(kFourIslandLevel));
    LevelData& level = content.levels[kFourIslandLevel - 1];
    ASSERT_EQ(level.islands.size(), 4u) << level.file;
    level.enableDistance = kAwakeDistance;
    level.disableDistance = 2 * kAwakeDistance;

    const auto started = std::chrono::steady_clock::now();
    double played = 0;  // game seconds of the games before this one
    int games = 0;
    Sample first, half, last;
    // The largest scene of the first half, sampled once a game-second: each game is a scene
    // of its own, so the end is compared with the biggest the games grew to then, not with
    // whichever moment of whichever game the middle fell on.
    Sample peak;
    bool haveFirst = false, haveHalf = false;
    long long frames = 0;
    while (played < minutes * 60) {
        // A game that ends is followed by a new one, as a player would start again.
        MemoryStore store;
        store.SetInt("load", 0);
        store.SetInt("_level", kFourIslandLevel);
        HeadlessGame game(content, store, {static_cast<std::uint64_t>(1000 + games), true, {}});
        ++games;
        while (!game.ended() && played + game.time() < minutes * 60) {
            game.Step();
            const double now = (played + game.time()) / 60;
            if (!haveFirst && now >= warmUp) {
                first = Take(now, game.scene());
                haveFirst = true;
            }
            if (haveFirst && !haveHalf && ++frames % 60 == 0) {
                const Sample s = Take(now, game.scene());
                peak.objects = std::max(peak.objects, s.objects);
                peak.pooled = std::max(peak.pooled, s.pooled);
            }
            if (!haveHalf && now >= middle) {
                half = Take(now, game.scene());
                haveHalf = true;
                peak.minute = now;
                peak.heap = half.heap;
                peak.objects = std::max(peak.objects, half.objects);
                peak.pooled = std::max(peak.pooled, half.pooled);
            }
        }
        if (played + game.time() >= minutes * 60)
            last = Take((played + game.time()) / 60, game.scene());
        played += game.time();
        ASSERT_GT(game.time(), 0) << "a game ended before its first frame";
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    Log::SetSink(previous);

    Print("warm", first);
    Print("half", half);
    Print("peak", peak);
    Print("end ", last);
    std::printf("soak: %.0f min of game time in %d game%s, %.0f s wall (%.0fx real time)\n",
                played / 60, games, games == 1 ? "" : "s", wall, played / wall);
    ASSERT_TRUE(haveFirst && haveHalf);
    EXPECT_LE(static_cast<double>(last.heap), (1 + kHeapSlack) * static_cast<double>(first.heap))
        << "the heap grew from " << first.heap << " to " << last.heap << " bytes";
    EXPECT_LE(last.pooled, peak.pooled + kPoolSlack) << "a pool keeps growing";
    EXPECT_LE(last.objects, peak.objects + kPoolSlack) << "the scene keeps growing";
    EXPECT_EQ(log.errors, 0) << "first: " << log.first;
}
