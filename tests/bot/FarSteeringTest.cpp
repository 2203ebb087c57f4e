#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "app/bot/HeadlessGame.h"
#include "content/GameContent.h"
#include "content/LevelFolder.h"
#include "engine/nav/DetourNavigationWorld.h"
#include "engine/runtime/EngineSystems.h"
#include "host/services/Log.h"
#include "host/services/MemoryStore.h"

namespace {

struct FarCase {
    int level;
    bool bot;
};

class FarSteeringTest : public ::testing::TestWithParam<FarCase> {
protected:
    void SetUp() override {
        previous_ = Log::SetSink(&log_);
        content_.LoadLevels(LevelFolder());
    }
    void TearDown() override { Log::SetSink(previous_); }

    CapturingLogSink log_;
    LogSink* previous_ = nullptr;
    GameContent content_;
    MemoryStore store_;
};

constexpr int kFrames = 5 * 60 * 60;  // five minutes: the bot's first landing is in them

// The game's own levels switch far islands off: every agent that walks, walks near enough to
// the camera to be steered in full (the far level of detail is for games that keep every
// island awake), so their logs stay what they were.
TEST_P(FarSteeringTest, EveryWalkerOfALevelGameIsSteeredInFull) {
    const FarCase c = GetParam();
    ASSERT_GE(content_.levels.size(), static_cast<std::size_t>(c.level));
    store_.SetInt("load", 0);
    store_.SetInt("_level", c.level);
    HeadlessGame game(content_, store_, HeadlessGame::Options{1, c.bot, {}});
    const DetourNavigationWorld& nav = game.systems().navigation();
    std::size_t most = 0;
    for (int f = 0; f < kFrames && !game.ended(); ++f) {
        game.Step();
        most = std::max(most, nav.farAgentCount());
    }
    EXPECT_EQ(most, 0u);
}

INSTANTIATE_TEST_SUITE_P(Levels, FarSteeringTest,
                         ::testing::Values(FarCase{1, true}, FarCase{2, true}, FarCase{3, true},
                                           FarCase{4, true}, FarCase{5, true}, FarCase{4, false}));

}  // namespace
