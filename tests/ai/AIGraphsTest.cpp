/*
 * Runs the hunter, miner and fighter graphs end to end in a simulated scene and checks the path of
 * states, the timing, and what happens to deer, mines, depots and meat. A test spawns a character
 * with a graph, adjusts its hunger or damage, then steps the scene until a condition holds or time
 * runs out. Recorder samples the controller's state along the way, so the whole path can be
 * compared at the end. Where eating would disturb the path, the hunger drain is switched off
 * first. The last test compares two complete runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/AIGraphs.h"
#include "ai/AIStats.h"
#include "ai/State.h"
#include "ai/StateController.h"
#include "economy/GlobalStorage.h"
#include "entities/Bag.h"
#include "entities/LimitlessHarvester.h"
#include "entities/LivingCharacter.h"
#include "entities/LivingDeer.h"
#include "entities/Storage.h"
#include "host/nav/NavMeshAgent.h"
#include "host/render/AnimationController.h"
#include "support/AiScene.h"
#include "world/Island.h"

namespace {

using namespace AIGraphs;

// Runs the scene and writes down each state the controller enters, and when.
struct Recorder {
    AiScene& scene;
    StateController& ai;
    std::vector<std::string> states;
    std::vector<double> times;

    // Adds an entry when the name differs from the last one noted, so a stay of many frames gives
    // one entry and a later return to the same state gives another. The conditional yields a
    // temporary string, which the reference keeps alive until the end of the call.
    void Note() {
        const std::string& now = ai.state ? ai.state->name : std::string("(none)");
        if (states.empty() || states.back() != now) {
            states.push_back(now);
            times.push_back(scene.world.scene.time());
        }
    }
    // States are noted while this wrapper runs the scene; a state that comes and goes during a
    // direct scene.RunSeconds or Step is missing from the list.
    template <class F>
    bool RunUntil(F done, float seconds) {
        return scene.RunUntil(
            [&] {
                // Noting before asking done() puts the state in which the condition came true on
                // the list too.
                Note();
                return done();
            },
            seconds);
    }
};

// The count is a running total since the character was set up, not per state or per call.
int Fired(LivingCharacter& c, const char* trigger) { return c.animator()->setCount(trigger); }
// Entry [0][0] is Blue's meat, the same amount that Put and Take change for TeamType::Blue and
// ResourceType::Meat.
int Meat(AiScene& s) { return s.world.ledger->resourses[0][0]; }

TEST(AIGraphs, EveryGraphStartsWhereItsWorkBegins) {
    struct Case {
        StateGraph graph;
        const std::string& start;
    };
    const Case cases[] = {{Hunter(), kHunting}, {Miner(), kMining}, {Fighter(), kIdle}};
    for (const Case& c : cases) {
        // Fatal, because the next line dereferences the start state.
        ASSERT_NE(c.graph.start, nullptr) << c.start;
        EXPECT_EQ(c.graph.start->name, c.start);
        for (const auto& s : c.graph.states()) {
            for (const Transition& t : s->transitions) {
                EXPECT_NE(t.decision, nullptr) << s->name;
                // One side may be empty, but a transition with neither could lead nowhere whatever
                // its decision answers.
                EXPECT_TRUE(t.trueState || t.falseState) << s->name;
            }
            for (Action* a : s->actions) EXPECT_NE(a, nullptr) << s->name;
        }
    }
}

TEST(AIGraphs, AHunterShootsCollectsDeliversAndStartsAgain) {
    AiScene scene;
    scene.stats.hungerDecreaseSpeed = 0;
    LivingDeer* deer = scene.PlaceDeer(0, 30);
    ASSERT_NE(deer, nullptr);
    StateController& ai = scene.SpawnAI("Hunter", 0, {-14, 0, 14}, &scene.hunterGraph);
    LivingCharacter& hunter = *ai.GetComponent<LivingCharacter>();
    Storage& depot = *scene.world.islands[0].meatDepot;
    Recorder rec{scene, ai};

    // Hunting: the deer is reserved and shot until it dies (three arrows of 10).
    ASSERT_TRUE(rec.RunUntil([&] { return deer->IsEmpty(); }, 30));
    // A lower bound: 30 / 10 needs three arrows, and a further shot may already have started when
    // the deer dies.
    EXPECT_GE(Fired(hunter, "Intersect"), 3);
    // Death does not lift the reservation, so the body stays this hunter's until it is collected.
    EXPECT_TRUE(deer->isTargeted());
    // Collecting: 1.3 s after the hunter reaches it, the meat is in the bag and the deer gone.
    double collectAt = -1;
    ASSERT_TRUE(rec.RunUntil(
        [&] {
            // The negative start value means "not yet", so the time is taken at the first trigger
            // and kept on later polls.
            if (collectAt < 0 && Fired(hunter, "Collect") > 0) collectAt = scene.world.scene.time();
            return hunter.storage()->isFull();
        },
        20));
    // Both ends of the interval are seen at frame boundaries, hence the slack of two steps.
    EXPECT_NEAR(scene.world.scene.time() - collectAt, LivingCharacter::kCollectTime,
                2 * AiScene::kDt);
    EXPECT_EQ(Fired(hunter, "Collect"), 1);
    EXPECT_TRUE(deer->destroyed());
    // Delivering: the bag goes into the meat depot, which Blue keeps whole.
    ASSERT_TRUE(rec.RunUntil([&] { return hunter.storage()->value() == 0; }, 20));
    EXPECT_EQ(depot.GetValue(), 5);
    // And again: the replacement deer is the next one hunted.
    ASSERT_TRUE(rec.RunUntil(
        [&] { return ai._target && ai._target != &depot && ai.state->name == kHunting; }, 10));
    EXPECT_FALSE(depot.isTargeted());
    EXPECT_TRUE(ai._target->isTargeted());
    EXPECT_FALSE(ai._target->IsEmpty());
    EXPECT_EQ(rec.states, (std::vector<std::string>{kHunting, kCollecting, kDelivering, kBackToWork,
                                                    kHunting}));
    EXPECT_EQ(scene.world.log.Count(LogSink::Level::Error), 0);
}

TEST(AIGraphs, AMinerFillsItsBagDeliversAndGoesBackToTheMine) {
    AiScene scene;
    scene.stats.hungerDecreaseSpeed = 0;
    StateController& ai = scene.SpawnAI("Miner", 0, {-4, 0, 2}, &scene.minerGraph);
    LivingCharacter& miner = *ai.GetComponent<LivingCharacter>();
    // The bag goes 2, 4, 5: the third stroke is cut to the room that is left.
    miner.damage = 2;  // three strokes fill the bag of 5
    LimitlessHarvester& mine = *scene.world.islands[0].mines[0];
    Storage& depot = *scene.world.islands[0].goldDepot;
    Recorder rec{scene, ai};

    ASSERT_TRUE(rec.RunUntil([&] { return miner.storage()->isFull(); }, 20));
    EXPECT_EQ(Fired(miner, "Intersect"), 1);  // one start, three strokes
    // The condition is never true, so this just steps two frames while still recording; the graph
    // gets time to see the full bag, and the result is of no interest.
    rec.RunUntil([] { return false; }, 2 * AiScene::kDt);
    EXPECT_EQ(rec.states.back(), kDelivering);
    EXPECT_FALSE(miner.harvesting());  // the full bag ended the strokes
    EXPECT_FALSE(mine.isTargeted());   // and freed the mine
    EXPECT_EQ(Fired(miner, "EndIntersect"), 1);

    ASSERT_TRUE(rec.RunUntil([&] { return miner.storage()->value() == 0; }, 20));
    EXPECT_EQ(depot.GetValue(), 5);
    ASSERT_TRUE(rec.RunUntil([&] { return miner.harvesting(); }, 20));
    LimitlessHarvester& nearDepot = *scene.world.islands[0].mines[1];  // nearer the gold depot
    // The first mine was chosen from the spawn point, this one from the depot, so the search
    // starts afresh from where the miner stands.
    EXPECT_EQ(ai._target, &nearDepot);
    EXPECT_TRUE(nearDepot.isTargeted());
    EXPECT_EQ(rec.states, (std::vector<std::string>{kMining, kDelivering, kBackToWork, kMining}));
}

TEST(AIGraphs, AHungryWorkerWaitsForMeatAfterItsDeliveryThenGoesBack) {
    AiScene scene;
    // The hunger drain stays on here, which is why the checks on hunger below are bounds and not
    // exact values.
    StateController& ai = scene.SpawnAI("Miner", 0, {-4, 0, 2}, &scene.minerGraph);
    LivingCharacter& miner = *ai.GetComponent<LivingCharacter>();
    Recorder rec{scene, ai};
    ASSERT_TRUE(rec.RunUntil([&] { return ai.state->name == kDelivering; }, 20));
    // Below 30, where ConstantHungerDecision starts to answer true.
    ai.currHunger = 25;  // hungry, and Blue has no meat
    ASSERT_TRUE(rec.RunUntil([&] { return ai.state->name == kEating; }, 20));
    EXPECT_EQ(miner.storage()->value(), 0);  // it delivered first
    const Vector3 at = miner.transform().position();
    scene.RunSeconds(3);
    EXPECT_EQ(ai.state->name, kEating);
    EXPECT_LT(Math::Magnitude(miner.transform().position() - at), 0.01f);
    EXPECT_TRUE(ai._agent()->isStopped);

    scene.world.ledger->Put(TeamType::Blue, ResourceType::Meat, 5);
    ASSERT_TRUE(rec.RunUntil([&] { return ai.state->name == kMining; }, 2));
    EXPECT_LE(Meat(scene), 1);  // four whole units fitted, and perhaps a bite took the last
    // A unit of meat adds 20, so from 25 at most, three units reach no more than 85; passing 95
    // takes a fourth.
    EXPECT_GT(ai.currHunger, 95);
    EXPECT_EQ(rec.states,
              (std::vector<std::string>{kMining, kDelivering, kBackToWork, kEating, kMining}));
    // Mining again shows that the agent, stopped for eating, was set moving again.
    ASSERT_TRUE(rec.RunUntil([&] { return miner.harvesting(); }, 20));
}

TEST(AIGraphs, AHungryGuardStopsToEatUntilMeatOrAnEnemyComes) {
    AiScene scene;
    // Without a graph the leader has no state and walks only where the test sends it.
    LivingCharacter& leader =
        *scene.SpawnAI("PlayerFighter", 0, {6, 0, 6}, nullptr).GetComponent<LivingCharacter>();
    StateController& ai = scene.SpawnAI("Fighter", 0, {3, 0, 6}, &scene.fighterGraph);
    LivingCharacter& guard = *ai.GetComponent<LivingCharacter>();
    scene.Step(10);
    ASSERT_EQ(ai._target, &leader);
    ai.currHunger = 25;
    scene.Step();
    EXPECT_EQ(ai.state->name, kEating);
    // Turning to food drops the leader as target, so nothing is left to follow while eating.
    EXPECT_EQ(ai._target, nullptr);
    // The leader walks away; the eating guard stays.
    leader.DestinationMovement({-10, 0, -10});
    const Vector3 at = guard.transform().position();
    scene.RunSeconds(3);
    EXPECT_LT(Math::Magnitude(guard.transform().position() - at), 0.01f);
    // Meat comes in: the guard is full again and, once its bite's pause is over, follows.
    scene.world.ledger->Put(TeamType::Blue, ResourceType::Meat, 5);
    scene.Step();
    EXPECT_GT(ai.currHunger, 80);
    // Hunger is already satisfied, but the pause after a bite can hold the state machine for up to
    // half a second before it changes state.
    EXPECT_TRUE(scene.RunUntil([&] { return ai.state->name == kIdle; }, 0.5f));
    scene.RunSeconds(8);
    // The guard follows to 2.5 units; the extra 0.1 is slack.
    EXPECT_LE(Math::Magnitude(guard.transform().position() - leader.transform().position()), 2.6f);

    // Hungry again with no meat left, then an enemy lands: the fight comes first.
    scene.world.ledger->Take(TeamType::Blue, ResourceType::Meat, Meat(scene));
    ai.currHunger = 25;
    scene.RunSeconds(0.5f);
    ASSERT_EQ(ai.state->name, kEating);
    Island& island = *scene.world.islands[0].island;
    LivingCharacter& enemy = *scene.world.Spawn("Fighter", 0, {-8, 0, -8});
    // The character leaves the island's troops as Blue and is added again as Red, so the island
    // counts it as an enemy.
    island.RemoveTroop(enemy);
    enemy.ChangeTeam(TeamType::Red);
    island.AddTroop(enemy);
    // Slightly longer than the 0.5 s pause of a bite, during which the guard may not react.
    scene.RunSeconds(0.6f);
    EXPECT_EQ(ai.state->name, kFighting);
    EXPECT_EQ(ai._target, &enemy);
}

TEST(AIGraphs, AHunterKilledMidHuntFreesItsDeerAndHuntsAfreshNextLife) {
    AiScene scene;
    scene.stats.hungerDecreaseSpeed = 0;
    // With 1000 to lose, the deer outlives the first arrows, so the hunter dies in the middle of
    // the hunt.
    LivingDeer* deer = scene.PlaceDeer(0, 1000);
    ASSERT_NE(deer, nullptr);
    StateController& ai = scene.SpawnAI("Hunter", 0, {-14, 0, 14}, &scene.hunterGraph);
    LivingCharacter& hunter = *ai.GetComponent<LivingCharacter>();
    scene.RunSeconds(0.5f);
    ASSERT_EQ(ai._target, deer);
    // A value other than 100, so the check after the respawn can tell a reset from a leftover.
    ai.currHunger = 40;
    hunter.Harvest(hunter.currValue(), nullptr);
    ASSERT_TRUE(hunter.destroyed());
    EXPECT_FALSE(deer->isTargeted());
    EXPECT_EQ(ai._target, nullptr);

    LivingCharacter* again = nullptr;
    // The pool may hand out other hunters first; spawning goes on until the same object returns,
    // since its leftover state is what is being tested.
    for (int i = 0; i < 4 && again != &hunter; ++i)
        again = scene.world.Spawn("Hunter", 0, {12, 0, -14});
    ASSERT_EQ(again, &hunter);
    EXPECT_EQ(ai.state->name, kHunting);
    EXPECT_TRUE(ai.stateOn());
    EXPECT_FLOAT_EQ(ai.currHunger, 100);
    const Vector3 from = hunter.transform().position();
    scene.RunSeconds(1);
    EXPECT_EQ(ai._target, deer);
    EXPECT_GT(Math::Magnitude(hunter.transform().position() - from), 1);  // it walks
}

// A fixed-seed run of every kind of worker and a guard, as a trace of states and places.
std::vector<std::string> Trace() {
    AiScene scene;
    scene.PlaceDeer(0, 20);
    scene.PlaceDeer(0, 20);
    // The scene owns these controllers, so the trace keeps copied text and no pointers into it.
    std::vector<StateController*> ais = {
        &scene.SpawnAI("Hunter", 0, {-14, 0, 14}, &scene.hunterGraph),
        &scene.SpawnAI("Miner", 0, {-4, 0, 2}, &scene.minerGraph),
        &scene.SpawnAI("Miner", 0, {4, 0, 2}, &scene.minerGraph),
        &scene.SpawnAI("PlayerFighter", 0, {6, 0, 6}, &scene.fighterGraph),
        &scene.SpawnAI("Fighter", 0, {-6, 0, -6}, &scene.fighterGraph)};
    std::vector<std::string> trace;
    for (int second = 0; second < 20; ++second) {
        scene.RunSeconds(1);
        for (StateController* ai : ais) {
            const Vector3 p = ai->transform().position();
            // Hunger is part of the line, so a drift in eating shows even when places agree.
            // Twenty seconds of five characters give 100 lines.
            trace.push_back(ai->state->name + " " + std::to_string(p.x) + " " +
                            std::to_string(p.z) + " " + std::to_string(ai->currHunger));
        }
    }
    return trace;
}

TEST(AIGraphs, ARunIsReproducible) {
    // The second run builds a new scene in the same process, so state leaking from one scene into
    // the next would show as a difference.
    const auto first = Trace();
    EXPECT_EQ(Trace(), first);
}

}  // namespace
