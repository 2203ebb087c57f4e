// The first minute of level 1: the hints come on a new game of level 1 until their step is
// done once, and never on a resumed game or another level.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "content/GameWorld.h"
#include "economy/GlobalStorage.h"
#include "economy/Market.h"
#include "entities/LivingPlayer.h"
#include "entities/Storage.h"
#include "extras/ExtrasWorld.h"
#include "extras/GameRecord.h"
#include "extras/OnboardingHints.h"
#include "extras/Progress.h"
#include "flow/GameManager.h"
#include "host/nav/NavMesh.h"
#include "host/nav/NavMeshAgent.h"
#include "host/scene/GameObject.h"
#include "host/ui/Button.h"
#include "host/ui/EventSystem.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "presentation/Inputer.h"
#include "world/Island.h"

namespace {

void WalkBy(GameWorld& w, Vector3 offset) {
    const std::optional<Vector3> ground =
        NavMesh::SamplePosition(w.player()->transform().position() + offset, 5);
    ASSERT_TRUE(ground);
    ASSERT_TRUE(w.player()->agent()->Warp(*ground));
    w.Step(2);
}

}  // namespace

TEST(OnboardingHintsTest, WhenEachHintShows) {
    const struct {
        const char* name;
        int level;
        bool resumed;
        bool learnt;
        bool shown;
    } cases[] = {
        {"a new game of level 1", 1, false, false, true},
        {"a resumed game of level 1", 1, true, false, false},
        {"a new game of level 1 after the hints were done", 1, false, true, false},
        {"a new game of level 2", 2, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshProfile profile;
        if (c.learnt)
            for (const char* hint : {Progress::kDrag, Progress::kGoal, Progress::kMarket,
                                     Progress::kShip, Progress::kDepots})
                Progress::Learn(hint);
        MemoryStore save;
        save.SetInt("_level", c.level);
        if (c.resumed) {
            GameWorld first;
            first.UseStore(save);
            first.Load();
            first.Step(10);
            first.scene.NotifyPause(true);  // the game saves itself
            ASSERT_EQ(save.GetInt("load", 0), 1);
        }
        GameWorld w;
        w.UseStore(save);
        w.Load();
        w.Step(5);
        OnboardingHints& hints = *w.parts.hints;
        EXPECT_EQ(w.parts.record->resumed(), c.resumed);
        EXPECT_EQ(hints.active(), c.level == 1 && !c.resumed);
        EXPECT_EQ(hints.handShown(), c.shown) << "the hand showing the drag";
        EXPECT_EQ(hints.goalShown(), c.shown) << "the goal";
        if (c.shown) {
            EXPECT_EQ(w.parts.hints->_goal->text, "Take every island");
        }
        EXPECT_EQ(w.log.Count(LogSink::Level::Error), 0) << w.Errors();
    }
}

// Each step, done once, puts its hint away for good: the drag, the market, the ship.
TEST(OnboardingHintsTest, EachHintGoesOnceItsStepIsDoneAndStaysGoneInTheNextGame) {
    FreshProfile profile;
    GameWorld w;
    w.Load();
    w.Step(5);
    OnboardingHints& hints = *w.parts.hints;
    ASSERT_TRUE(hints.handShown());
    EXPECT_EQ(hints.pointing(), "") << "no pointer before the hero walks";

    // The touch area still takes the finger where the hand is drawn.
    auto* area = w.parts.joystick->GetComponent<RectTransform>();
    const Vector2 under = hints._finger->screenRect().center();
    EXPECT_EQ(w.systems.events().HitTest(under), &area->gameObject());

    ASSERT_NO_FATAL_FAILURE(WalkBy(w, {3, 0, 0}));
    EXPECT_TRUE(Progress::Learnt(Progress::kDrag));
    EXPECT_FALSE(hints.handShown());
    // The starting gold pays for a unit: the market.
    EXPECT_EQ(hints.pointing(), Progress::kMarket);
    EXPECT_TRUE(hints._pointer->activeSelf());

    Market& market = *w.islands()[0]->_market();
    w.parts.ledger->resourses[0][1] = w.content.tuning.prices.fighterPrice;
    market.ShowMenu(true);
    w.parts.buyButtons[0]->onClick();
    market.ShowMenu(false);
    w.Step(2);
    EXPECT_TRUE(Progress::Learnt(Progress::kMarket));
    EXPECT_EQ(w.parts.record->fightersBought(), 1);
    EXPECT_EQ(hints.pointing(), Progress::kShip) << "fighters bought: the ship";
    EXPECT_TRUE(hints.goalShown()) << "no island taken yet";

    // The next game of level 1 shows only what is left to learn.
    w.parts.game->Lose();
    w.parts.game->Restart();
    w.Step(5);
    EXPECT_TRUE(w.parts.hints->active());
    EXPECT_FALSE(w.parts.hints->handShown());
    EXPECT_TRUE(w.parts.hints->goalShown());
    EXPECT_EQ(w.parts.hints->pointing(), "") << "the market is learnt, nothing bought yet";
    EXPECT_EQ(w.log.Count(LogSink::Level::Error), 0) << w.Errors();
}

// Blue's depots keep their meat until the hero walks in: when the team runs short, the
// fullest one is pointed at until he empties it.
TEST(OnboardingHintsTest, LowMeatPointsAtTheFullestMeatDepotUntilTheHeroEmptiesIt) {
    FreshProfile profile;
    for (const char* hint : {Progress::kDrag, Progress::kMarket, Progress::kShip})
        Progress::Learn(hint);
    GameWorld w;
    w.Load();
    w.Step(2);
    Island& home = *w.islands()[0];
    Storage* meat = nullptr;
    for (Storage* s : home.storages())
        if (s->_type == ResourceType::Meat) meat = s;
    ASSERT_NE(meat, nullptr);
    w.parts.ledger->resourses[0][0] = 0;
    w.Step(2);
    EXPECT_EQ(w.parts.hints->pointing(), "") << "an empty depot is not worth the walk";
    meat->Populate(30, nullptr);  // a delivery
    ASSERT_GE(meat->GetValue(), w.parts.hints->fullDepot);
    w.Step(2);
    EXPECT_EQ(w.parts.hints->pointing(), Progress::kDepots);
    meat->HarvestOnGlobal();  // the hero walked in
    w.Step(2);
    EXPECT_TRUE(Progress::Learnt(Progress::kDepots));
    EXPECT_EQ(w.parts.hints->pointing(), "");
    EXPECT_EQ(w.log.Count(LogSink::Level::Error), 0) << w.Errors();
}
