/*
 * Plays haptic kinds through Hapticer::PlaySimple and checks which pulses reach the installed
 * service, what is logged and what currType ends up as. The fixture installs its own recorder and
 * log sink before the scene loads and puts the former ones back afterwards.
 */
#include <gtest/gtest.h>

#include "host/scene/Scene.h"
#include "host/services/Haptics.h"
#include "host/services/Log.h"
#include "presentation/Hapticer.h"

namespace {

class HapticerTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousHaptics_ = Haptics::Install(&haptics);
        previousSink_ = Log::SetSink(&log);
        scene.MakeCurrent();
        scene.Load([&](Scene& s) { hapticer = &s.CreateObject("Game").AddComponent<Hapticer>(); });
    }
    void TearDown() override {
        // The recorder and the sink are members of the fixture, so the global services must let go
        // of them before it is destroyed.
        Haptics::Install(previousHaptics_);
        Log::SetSink(previousSink_);
    }

    RecordingHaptics haptics;
    CapturingLogSink log;
    Scene scene;
    Hapticer* hapticer = nullptr;

private:
    HapticsService* previousHaptics_ = nullptr;
    LogSink* previousSink_ = nullptr;
};

TEST_F(HapticerTest, PlaysEachPulseAndRemembersItPlayedSimple) {
    EXPECT_EQ(Hapticer::instance(), hapticer);
    EXPECT_EQ(hapticer->currType, HpType::None);
    hapticer->PlaySimple(4);
    hapticer->PlaySimple(1);
    hapticer->PlaySimple(5);
    EXPECT_EQ(haptics.pulses, (std::vector<int>{4, 1, 5}));
    EXPECT_EQ(hapticer->currType, HpType::Simple);
}

TEST_F(HapticerTest, SilentWhenNotWantedOrSwitchedOff) {
    hapticer->use = false;
    hapticer->PlaySimple(3);
    EXPECT_EQ(hapticer->currType, HpType::None);
    // With `use` on again, Off alone must keep the pulse back, and the call must not overwrite it
    // with Simple.
    hapticer->use = true;
    hapticer->currType = HpType::Off;
    hapticer->PlaySimple(3);
    EXPECT_EQ(hapticer->currType, HpType::Off);
    EXPECT_TRUE(haptics.pulses.empty());
}

TEST_F(HapticerTest, UnknownKindIsReportedAndNotPlayed) {
    hapticer->PlaySimple(10);
    hapticer->PlaySimple(-1);
    EXPECT_TRUE(haptics.pulses.empty());
    EXPECT_EQ(log.Count(LogSink::Level::Error), 2);
    EXPECT_TRUE(log.Contains(LogSink::Level::Error, "no haptic kind 10"));
    EXPECT_EQ(hapticer->currType, HpType::None);
}

}  // namespace
