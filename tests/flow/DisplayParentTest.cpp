/*
 * Checks when the counters' shared parent recounts them and raises its signal. On its first frame
 * it gathers the counters below it and recounts; afterwards a market's new character or a direct
 * call does the same. The tests count how often the signal is raised, so a repeated recount shows
 * up as well as a missed one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "economy/Market.h"
#include "flow/CountDisplay.h"
#include "flow/DisplayParent.h"
#include "host/scene/GameObject.h"
#include "host/services/Log.h"
#include "host/ui/Text.h"
#include "support/GameScene.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

namespace {

TEST(DisplayParentTest, ItsFirstFrameTakesEveryCounterBelowItHiddenOnesTooAndRecounts) {
    GameScene g;
    g.Load();
    int raised = 0;
    g.display->onCountRecalculation.AddListener([&] { ++raised; });
    // Hidden before the first frame, when the counters are gathered, so a search that skipped
    // inactive objects would miss it.
    g.hunterCounter->gameObject().SetActive(false);
    EXPECT_TRUE(g.hunterCounter->counts.empty()) << "nothing counted before its first frame";
    EXPECT_EQ(g.fighterCounter->counts, (std::vector<int>{1, 2, 2, 2}))
        << "but the saved armies: the controller counts them at the end of its start-up";

    g.Step();
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(g.display->displays(),
              (std::vector<CountDisplay*>{g.fighterCounter, g.hunterCounter, g.minerCounter}));
    EXPECT_EQ(g.fighterCounter->counts, (std::vector<int>{1, 2, 2, 2}));
    EXPECT_EQ(g.hunterCounter->counts, (std::vector<int>{0, 2, 2, 2})) << "hidden, still counted";
    EXPECT_EQ(g.log.Count(LogSink::Level::Error), 0);
}

TEST(DisplayParentTest, EveryMarketsNewCharacterRecountsEveryCounter) {
    GameScene g;
    g.Load();
    g.Step();
    // The listener is added after the first frame, so that frame's own recount is not in the total
    // and each spawn must add exactly one.
    int raised = 0;
    g.display->onCountRecalculation.AddListener([&] { ++raised; });
    Island& red = *g.archipelago()->islands()[1];
    ASSERT_NE(red._market(), nullptr);
    red._market()->SpawnFighter(red._fighterParent, false);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(g.fighterCounter->counts, (std::vector<int>{1, 3, 2, 2}));

    Island& blue = *g.archipelago()->islands()[0];
    // A Fighter bought by Red and a hunter bought by Blue each reach their own counter: Red's
    // fighters go from 2 to 3 and Blue's hunters from 0 to 1.
    blue._market()->SpawnHunter(blue._workerParent, false);
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(g.hunterCounter->counts, (std::vector<int>{1, 2, 2, 2}));
    EXPECT_EQ(g.hunterCounter->_text->text, "1");
}

// With no islands to count, the counters stay empty, yet listeners are still told, both on the
// first frame and on each direct call.
TEST(DisplayParentTest, WithoutALevelItSaysSoAndStillSignals) {
    GameScene g({.levels = {}});
    g.Load();
    int raised = 0;
    g.display->onCountRecalculation.AddListener([&] { ++raised; });
    g.Step();
    EXPECT_TRUE(g.log.Contains(LogSink::Level::Error, "DisplayParent 'Display': no level"));
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(g.fighterCounter->counts.empty());
    g.display->RecalculateCounts();
    EXPECT_EQ(raised, 2);
}

}  // namespace
