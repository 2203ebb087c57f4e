// The level strip: the levels reached can be played again from the start; the stored level
// number and the saved game keep their meaning; the progress lives in the profile.

#include <gtest/gtest.h>

#include "content/GameWorld.h"
#include "extras/BonusBadge.h"
#include "extras/ExtrasWorld.h"
#include "extras/GameRecord.h"
#include "extras/LevelStrip.h"
#include "extras/LossPanel.h"
#include "extras/Progress.h"
#include "extras/WinPanel.h"
#include "flow/GameManager.h"
#include "flow/Level.h"
#include "host/scene/GameObject.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

TEST(LevelStripTest, TilesUpToTheLevelReachedPlayTheirLevelAnewAndTheRestAreLocked) {
    FreshProfile profile;
    Progress::Reach(3);
    Progress::Award(2, 2);
    GameWorld w;
    w.memoryStore.SetInt("_level", 3);
    w.Load();
    w.Step();
    w.parts.game->Win();
    LevelStrip& strip = *w.parts.winLevels;
    ASSERT_TRUE(strip.gameObject().activeInHierarchy()) << "on the win screen";
    const int n = static_cast<int>(w.content.levels.size());
    ASSERT_EQ(strip.tiles.size(), static_cast<std::size_t>(n + 1)) << "every level and the bonus";
    EXPECT_EQ(Progress::Reached(), 4) << "winning level 3 reaches level 4";
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE("level " + std::to_string(i + 1));
        EXPECT_EQ(strip.tiles[static_cast<std::size_t>(i)].button->interactable, i + 1 <= 4);
        EXPECT_EQ(strip.tiles[static_cast<std::size_t>(i)].label->text, std::to_string(i + 1));
    }
    EXPECT_FALSE(strip.tiles.back().button->gameObject().activeSelf())
        << "no bonus tile before the last level is passed";
    const auto& two = strip.tiles[1].stars;
    EXPECT_EQ(two[1]->color.r, strip.starOn.r);
    EXPECT_EQ(two[2]->color.r, strip.starOff.r);
    EXPECT_EQ(strip.tiles[2].face->color.r, strip.currentFace.r) << "the level just played";

    // Level 2 again: a new game of it, the level number and "load" as the saved game means
    // them, and the progress untouched.
    strip.tiles[1].button->onClick();
    w.Step();
    EXPECT_EQ(w.scene.loadCount(), 2);
    EXPECT_EQ(w.memoryStore.GetInt("_level", 0), 2);
    EXPECT_EQ(w.parts.levelText->text, "Level 2");
    EXPECT_EQ(w.level()->name(), w.content.levels[1].name);
    EXPECT_FALSE(w.parts.record->resumed());
    EXPECT_EQ(Progress::Reached(), 4);
    EXPECT_EQ(w.log.Count(LogSink::Level::Error), 0) << w.Errors();
}

// Chosen from the pause screen, with the game on: the game has just saved itself, yet the
// chosen level starts new, even when the app quits before the reload.
TEST(LevelStripTest, ALevelChosenDuringAGameStartsNewEvenWhenTheAppQuitsFirst) {
    FreshProfile profile;
    Progress::Reach(2);
    GameWorld w;
    w.Load();
    w.Step(10);
    w.scene.NotifyPause(true);
    ASSERT_EQ(w.memoryStore.GetInt("load", 0), 1);
    w.parts.pauseLevels->Pick(1);  // level 2
    w.scene.NotifyPause(false);    // coming back saves again
    w.scene.NotifyQuit();          // and so does quitting
    EXPECT_EQ(w.memoryStore.GetInt("load", -1), 0);
    EXPECT_EQ(w.memoryStore.GetInt("_level", 0), 2);
    w.parts.pauseLevels->Pick(3);  // locked: nothing
    EXPECT_EQ(w.parts.record->chosenLevel(), 2);
    EXPECT_EQ(w.log.Count(LogSink::Level::Error), 0) << w.Errors();
}

TEST(LevelStripTest, TheLossScreenSaysWhereTheHeroFellAndTheMarkersAreGone) {
    FreshProfile profile;
    GameWorld w;
    w.Load();
    w.Step(60);
    w.parts.game->Lose();
    EXPECT_TRUE(w.parts.screens[2]->activeSelf());
    const std::string what = w.parts.lossPanel->_what->text;
    EXPECT_EQ(what.rfind("Your hero fell", 0), 0u) << what;
    EXPECT_NE(what.find("after 0:01"), std::string::npos) << what;
    EXPECT_FALSE(w.parts.pointerCanvas->enabled());
    EXPECT_EQ(Progress::Reached(), 1) << "a loss reaches nothing";
    EXPECT_EQ(w.log.Count(LogSink::Level::Error), 0) << w.Errors();
}

// After the last level: the finale on its win screen, then bonus levels, labelled as such,
// with a tile of their own on the strip.
TEST(LevelStripTest, TheLastLevelsWinIsTheFinaleAndTheLevelsAfterItAreBonusLevels) {
    FreshProfile profile;
    GameWorld w;
    const int n = static_cast<int>(w.content.levels.size());
    w.memoryStore.SetInt("_level", n);
    w.Load();
    w.Step();
    EXPECT_FALSE(w.parts.bonusBadge->_text->gameObject().activeSelf());
    w.parts.game->Win();
    EXPECT_EQ(w.parts.winPanel->_title->text, "Every archipelago is conquered!");
    EXPECT_NE(w.parts.winPanel->_note->text.find("Bonus levels follow"), std::string::npos);
    w.parts.nextButton->onClick();
    w.Step();
    ASSERT_EQ(w.memoryStore.GetInt("_level", 0), n + 1);
    EXPECT_TRUE(w.parts.record->bonus());
    EXPECT_TRUE(w.parts.bonusBadge->_text->gameObject().activeInHierarchy());
    EXPECT_EQ(w.parts.bonusBadge->_text->text, "Bonus level");
    w.parts.game->Win();
    EXPECT_EQ(w.parts.winPanel->_title->text, "The archipelago is yours");
    EXPECT_EQ(w.parts.winPanel->_note->text, "Bonus level " + std::to_string(n + 1));
    const LevelStrip& strip = *w.parts.winLevels;
    EXPECT_TRUE(strip.tiles.back().button->gameObject().activeSelf());
    EXPECT_EQ(strip.tiles.back().label->text, "Bonus");
    EXPECT_EQ(strip.LevelOf(strip.tiles.size() - 1), n + 2) << "the bonus level reached";
    EXPECT_EQ(w.log.Count(LogSink::Level::Error), 0) << w.Errors();
}
