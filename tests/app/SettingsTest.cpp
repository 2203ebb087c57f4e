/*
 * Checks that settings survive a save and a load, that stored values out of range are reported and
 * replaced by defaults, and that the pause screen's window-size steps and button layout hold up.
 * The settings tests share a fixture that puts an in-memory store and a capturing log in place of
 * the installed ones, so Save and Load work on that store and warnings can be inspected. The pause
 * screen tests need neither and call the screen directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "app/desktop/screens/PauseScreen.h"
#include "app/desktop/settings/Settings.h"
#include "host/services/Log.h"
#include "host/services/MemoryStore.h"
#include "host/services/Profile.h"

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousProfile_ = Profile::Install(&profile_);
        previousSink_ = Log::SetSink(&log_);
    }
    // The store and the log sink are members of the fixture and die with it, so the earlier ones
    // must be back in place before that.
    void TearDown() override {
        Log::SetSink(previousSink_);
        Profile::Install(previousProfile_);
    }
    MemoryStore profile_;
    CapturingLogSink log_;
    KeyValueStore* previousProfile_ = nullptr;
    LogSink* previousSink_ = nullptr;
};

}  // namespace

TEST_F(SettingsTest, WhatIsSavedIsReadBack) {
    Settings s;
    s.effectsVolume = 0.3f;
    s.music = false;
    s.haptics = false;
    s.colourBlindPalette = true;
    s.windowWidth = 405;
    s.windowHeight = 720;
    s.Save();
    const Settings back = Settings::Load();
    EXPECT_FLOAT_EQ(back.effectsVolume, 0.3f);
    EXPECT_FALSE(back.music);
    EXPECT_FALSE(back.haptics);
    EXPECT_TRUE(back.colourBlindPalette);
    EXPECT_EQ(back.windowWidth, 405);
    EXPECT_EQ(back.windowHeight, 720);
    // No warning may come from values that Save itself wrote.
    EXPECT_EQ(log_.Count(LogSink::Level::Warning), 0);
}

TEST_F(SettingsTest, AValueTheGameNeverWritesIsReportedAndTheDefaultUsed) {
    struct Case {
        const char* key;
        float floatValue;  // used when intValue is unset
        int intValue;
        // Picks the setter: true stores intValue with SetInt, false stores floatValue with
        // SetFloat.
        bool isInt;
    };
    // The volumes lie just past either end of 0 to 1, plus NaN, which compares false with both
    // ends. The flags hold numbers other than 0 and 1.
    const Case cases[] = {
        {Settings::kEffectsVolumeKey, 1.5f, 0, false},
        {Settings::kEffectsVolumeKey, -0.1f, 0, false},
        {Settings::kEffectsVolumeKey, std::numeric_limits<float>::quiet_NaN(), 0, false},
        {Settings::kMusicKey, 0, 2, true},
        {Settings::kHapticsKey, 0, -1, true},
        {Settings::kColourBlindKey, 0, 7, true},
        {Settings::kWindowWidthKey, 0, 50, true},
        {Settings::kWindowHeightKey, 0, 100000, true},
    };
    const Settings defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Several cases share a key, so a value or warning left from the case before could make
        // this one pass.
        profile_.DeleteAll();
        log_.entries.clear();
        if (c.isInt) {
            // A bad width gets a height of 600 beside it; the other int keys get a width of 600.
            // The std::string makes the comparison go by text, since two char pointers would
            // compare addresses.
            profile_.SetInt(c.key, c.intValue);
            // The other side of a window size is fine: a size is both sides or none.
            profile_.SetInt(Settings::kWindowWidthKey == std::string(c.key)
                                ? Settings::kWindowHeightKey
                                : Settings::kWindowWidthKey,
                            600);
        } else {
            profile_.SetFloat(c.key, c.floatValue);
        }
        const Settings s = Settings::Load();
        // The quotes are part of the search, so the warning has to name exactly this key.
        EXPECT_TRUE(log_.Contains(LogSink::Level::Warning, std::string("\"") + c.key + "\""));
        EXPECT_FLOAT_EQ(s.effectsVolume, defaults.effectsVolume);
        EXPECT_EQ(s.music, defaults.music);
        EXPECT_EQ(s.haptics, defaults.haptics);
        EXPECT_EQ(s.colourBlindPalette, defaults.colourBlindPalette);
        // One bad side discards the good 600 as well, and 0 x 0 stands for no remembered size.
        if (std::string(c.key).find("window") != std::string::npos) {
            EXPECT_EQ(s.windowWidth, 0);
            EXPECT_EQ(s.windowHeight, 0);
        }
    }
}

TEST_F(SettingsTest, TheVolumeStepsInTenthsAndStopsAtTheEnds) {
    Settings s;
    s.effectsVolume = 0.8f;
    s.StepVolume(1);
    EXPECT_EQ(s.VolumeText(), "90%");
    s.StepVolume(5);
    // Five steps up from 0.9 would give 1.4, and twenty down from 1.0 would give -1.0. The ends
    // are compared exactly, so the volume must land on the limit itself.
    EXPECT_EQ(s.effectsVolume, 1.0f);
    s.StepVolume(-20);
    EXPECT_EQ(s.effectsVolume, 0.0f);
    EXPECT_EQ(s.VolumeText(), "0%");
}

TEST(PauseScreenTest, TheWindowSizeStepsThroughSizesThatFit) {
    struct Case {
        Vector2Int current;
        int direction;
        Vector2Int usable, expected;
    };
    // From 540 x 960 the next size up is 720 x 1280: it fits a usable height of 1400 but not one
    // of 1000, where the size stays as it was. A usable size of 0 x 0 sets no limit.
    const Case cases[] = {
        {{540, 960}, 1, {1920, 1400}, {720, 1280}}, {{540, 960}, -1, {1920, 1400}, {450, 800}},
        {{540, 960}, 1, {1280, 1000}, {540, 960}},   // nothing larger fits
        {{360, 640}, -1, {1920, 1400}, {360, 640}},  // the smallest already
        {{500, 900}, 1, {0, 0}, {540, 960}},         // from a size of the player's own
    };
    for (const Case& c : cases) {
        const Vector2Int got = PauseScreen::StepWindow(c.current, c.direction, c.usable);
        EXPECT_EQ(got.x, c.expected.x);
        EXPECT_EQ(got.y, c.expected.y);
    }
}

TEST(PauseScreenTest, EveryButtonOfBothPagesIsOnTheScreenAndApartFromTheOthers) {
    const Settings settings;
    for (Vector2 size : {Vector2{540, 960}, Vector2{405, 720}, Vector2{1280, 720}}) {
        for (PauseScreen::Page page : {PauseScreen::Page::Pause, PauseScreen::Page::Settings}) {
            PauseScreen screen;
            screen.page = page;
            const auto items = screen.Layout(size, settings);
            for (std::size_t i = 0; i < items.size(); ++i) {
                const Rect& r = items[i].rect;
                SCOPED_TRACE(items[i].name);
                EXPECT_GE(r.x, 0);
                EXPECT_GE(r.y, 0);
                EXPECT_LE(r.xMax(), size.x);
                EXPECT_LE(r.yMax(), size.y);
                // Items without an action only have to be on the screen; they are not hit-tested
                // and may share space with a button.
                if (items[i].action == PauseScreen::Action::None) continue;
                EXPECT_EQ(screen.At(r.center(), size, settings), items[i].action);
                for (std::size_t j = 0; j < items.size(); ++j) {
                    if (j == i || items[j].action == PauseScreen::Action::None) continue;
                    const Rect& o = items[j].rect;
                    // The comparisons are strict, so buttons that merely share an edge count as
                    // apart: with one ending at 10 and the next starting there, 10 < 10 is false.
                    const bool overlap =
                        r.x < o.xMax() && o.x < r.xMax() && r.y < o.yMax() && o.y < r.yMax();
                    EXPECT_FALSE(overlap) << "covers " << items[j].name;
                }
            }
        }
    }
}
