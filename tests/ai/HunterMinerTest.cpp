/*
 * Tests the hunter's and miner's decisions and actions one at a time, outside their real graphs.
 * Worker holds a scene, an otherwise empty graph and one character; Run gives it a single state
 * with a single action and no way out, while the decision table leaves it without a state and
 * calls Deside directly. The table checks the answer together with what happens to the target, its
 * reservation and the strokes. The action tests step the scene and read the agent's destination,
 * the triggers set, the bag and the pause.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ai/AIStats.h"
#include "ai/Decision.h"
#include "ai/State.h"
#include "ai/StateController.h"
#include "ai/StateGraph.h"
#include "ai/behaviours/ConstantHungerDecision.h"
#include "ai/behaviours/EatingAction.h"
#include "ai/behaviours/HunterCollectTarget.h"
#include "ai/behaviours/HunterFromTarget.h"
#include "ai/behaviours/HunterToTarget.h"
#include "ai/behaviours/MinerToTarget.h"
#include "ai/behaviours/OnFullHungerDecision.h"
#include "ai/behaviours/OnMinerFilledDecision.h"
#include "ai/behaviours/OnStorageEmptyDecision.h"
#include "ai/behaviours/OnStorageFilledDecision.h"
#include "ai/behaviours/OnTargetDeadDecision.h"
#include "ai/behaviours/OnTargetDissapearanceDecision.h"
#include "economy/GlobalStorage.h"
#include "entities/Bag.h"
#include "entities/LimitlessHarvester.h"
#include "entities/LivingCharacter.h"
#include "entities/LivingDeer.h"
#include "entities/Storage.h"
#include "host/nav/NavMeshAgent.h"
#include "host/render/AnimationController.h"
#include "presentation/ObjectPooler.h"
#include "support/AiScene.h"
#include "world/Island.h"

namespace {

// Drops the height, because an agent's destination and the spot it was sent to may differ in y.
float FlatDistance(Vector3 a, Vector3 b) {
    return Math::Magnitude(Vector3{a.x - b.x, 0, a.z - b.z});
}

// One worker on island 0 whose only state runs `A` (hunger off unless asked).
struct Worker {
    AiScene scene;
    StateGraph graph;
    StateController* ai = nullptr;
    LivingCharacter* c = nullptr;
    NavMeshAgent* agent = nullptr;

    // Without the drain hunger stays at the value a test sets, so it can be compared exactly.
    Worker() { scene.stats.hungerDecreaseSpeed = 0; }
    // Warnings count as failures too, so an action has to handle a missing or destroyed target
    // quietly.
    ~Worker() {
        EXPECT_EQ(scene.world.log.Count(LogSink::Level::Error), 0);
        EXPECT_EQ(scene.world.log.Count(LogSink::Level::Warning), 0);
    }
    // The action is given as a type because the graph creates and owns it. The state has no
    // transitions, so the action keeps its turn for the whole test.
    template <class A>
    void Run(const std::string& pool, Vector3 at) {
        State& s = graph.AddState("Work");
        s.actions = {&graph.Add<A>()};
        Spawn(pool, at, &s);
    }
    // Spawned without a graph, then given its state by hand. A null state leaves the character
    // idle, which the decision table needs: nothing but the decision may change the target.
    void Spawn(const std::string& pool, Vector3 at, State* s) {
        ai = &scene.SpawnAI(pool, 0, at, nullptr);
        ai->state = s;
        c = ai->GetComponent<LivingCharacter>();
        agent = c->GetComponent<NavMeshAgent>();
    }
    // A running total; to find the frame of a shot, compare the count before and after a step.
    int Fired(const char* trigger) const { return c->animator()->setCount(trigger); }
    LivingDeer& StillDeer(int value) {
        LivingDeer* deer = scene.PlaceDeer(0, value);
        EXPECT_NE(deer, nullptr);
        // A wandering deer would move the spot the hunter walks to and make distances
        // unpredictable.
        deer->agent()->speed = 0;  // it stays where it was placed
        return *deer;
    }
    // Characters walk to this point and not to the object's own position, so destinations are
    // compared with it.
    Vector3 Spot(Harvestable& h) const { return h.intersectionPoint->position(); }
};

// ---- decisions --------------------------------------------------------------------------

enum class Held { None, Mine, DeadDeer, GoneDeer };

// One row of the table: the situation before the decision is asked, then the answer and the side
// effects expected of it.
struct DecisionCase {
    const char* what;
    // Creates the decision inside the test's own graph, so rows share no object.
    Decision& (*make)(StateGraph&);
    Held held;
    // False leaves the bag empty; there is no row for a partly filled one.
    bool bagFull;
    float hunger;
    bool answer;
    // False means the decision must clear the controller's target. Without a target both values
    // expect null.
    bool keepsTarget;
    // Separate from keepsTarget because a decision can drop its target and leave the reservation
    // in place, as the hunger decisions do.
    std::optional<bool> markAfter;  // the former target's mark; none: not asked
    bool strokesEnd = false;        // the character was mining and stops
};

// Turns a decision type into a plain function with one common signature, so that rows for
// different types fit in the same table.
template <class D>
Decision& Make(StateGraph& g) {
    return g.Add<D>();
}

class Decisions : public testing::TestWithParam<DecisionCase> {};

TEST_P(Decisions, AnswerAndSideEffects) {
    const DecisionCase& k = GetParam();
    Worker w;
    w.Spawn("Miner", {2, 0, 2}, nullptr);
    w.scene.Step();
    Harvestable* target = nullptr;
    LimitlessHarvester& mine = *w.scene.world.islands[0].mines[0];
    if (k.held == Held::Mine) target = &mine;
    if (k.held == Held::DeadDeer || k.held == Held::GoneDeer) {
        // A value of 10, which the single Harvest of 10 below uses up exactly.
        LivingDeer& deer = w.StillDeer(10);
        w.scene.Step();
        target = &deer;
        // Killed but not collected: the deer is empty while its body is still in the scene.
        if (k.held == Held::DeadDeer) deer.Harvest(10, nullptr);
    }
    // Reserved before a deer is sent back to its pool, so the mark is set while it is still in
    // play.
    if (target) target->Target(true);
    if (k.held == Held::GoneDeer) w.scene.world.pooler->PoolDestroy("Deer", *target);
    // Puts the miner in mid-stroke, so the row can show that the decision ends the mining as well
    // as freeing the mine.
    if (k.strokesEnd) w.c->MultiInterSection(&mine);
    // The bag holds 5, so this fills it.
    if (k.bagFull) w.c->storage()->Put(5);
    w.ai->currHunger = k.hunger;
    // Assigned last, after the scene has stepped, so the decision meets exactly this target.
    w.ai->_target = target;

    EXPECT_EQ(k.make(w.graph).Deside(*w.ai), k.answer) << k.what;
    // With no target held, both branches compare with null.
    EXPECT_EQ(w.ai->_target, k.keepsTarget ? target : nullptr) << k.what;
    // Asked through the local pointer, since the controller may have dropped its own by now.
    if (k.markAfter) {
        EXPECT_EQ(target->isTargeted(), *k.markAfter) << k.what;
    }
    if (k.strokesEnd) {
        EXPECT_FALSE(w.c->harvesting()) << k.what;
    }
}

// The hunger rows sit on both sides of their limits: 30 is hungry and 31 is not; at 80 a unit of
// 20 still fits (100), at 81 it does not (101). Other rows use 100. For storage, "empty" is simply
// the opposite of full, so a partly filled bag would count as empty too.
INSTANTIATE_TEST_SUITE_P(
    Cases, Decisions,
    testing::Values(
        DecisionCase{"dead: no target is false",
                     Make<OnTargetDeadDecision>,
                     Held::None,
                     false,
                     100,
                     false,
                     true,
                     {}},
        DecisionCase{"dead: a live mine is false", Make<OnTargetDeadDecision>, Held::Mine, false,
                     100, false, true, true},
        DecisionCase{"dead: a killed deer is true", Make<OnTargetDeadDecision>, Held::DeadDeer,
                     false, 100, true, true, true},
        DecisionCase{"gone: no target is true",
                     Make<OnTargetDissapearanceDecision>,
                     Held::None,
                     false,
                     100,
                     true,
                     true,
                     {}},
        DecisionCase{"gone: a killed deer not yet collected is false",
                     Make<OnTargetDissapearanceDecision>, Held::DeadDeer, false, 100, false, true,
                     true},
        DecisionCase{"gone: a deer back in its pool is true",
                     Make<OnTargetDissapearanceDecision>,
                     Held::GoneDeer,
                     false,
                     100,
                     true,
                     true,
                     {}},
        DecisionCase{"filled: no target is true whatever the bag holds",
                     Make<OnStorageFilledDecision>,
                     Held::None,
                     false,
                     100,
                     true,
                     true,
                     {}},
        DecisionCase{"filled: a bag not full and a live target is false and changes nothing",
                     Make<OnStorageFilledDecision>, Held::DeadDeer, false, 100, false, true, true},
        DecisionCase{"filled: a full bag and a destroyed target is true, the target kept",
                     Make<OnStorageFilledDecision>,
                     Held::GoneDeer,
                     true,
                     100,
                     true,
                     true,
                     {}},
        DecisionCase{"filled: a full bag frees a live target", Make<OnStorageFilledDecision>,
                     Held::DeadDeer, true, 100, true, false, false},
        DecisionCase{"empty: a full bag is false and keeps the target",
                     Make<OnStorageEmptyDecision>, Held::Mine, true, 100, false, true, true},
        DecisionCase{"empty: a bag not full frees the target", Make<OnStorageEmptyDecision>,
                     Held::Mine, false, 100, true, false, false},
        DecisionCase{"empty: a bag not full without target is true",
                     Make<OnStorageEmptyDecision>,
                     Held::None,
                     false,
                     100,
                     true,
                     true,
                     {}},
        DecisionCase{"miner filled: a full bag frees the mine and ends the strokes",
                     Make<OnMinerFilledDecision>, Held::Mine, true, 100, true, false, false, true},
        DecisionCase{"miner filled: a bag not full is false", Make<OnMinerFilledDecision>,
                     Held::Mine, false, 100, false, true, true},
        DecisionCase{"hungry: drops the target and keeps its mark", Make<ConstantHungerDecision>,
                     Held::Mine, false, 30, true, false, true},
        DecisionCase{"not hungry: false", Make<ConstantHungerDecision>, Held::Mine, false, 31,
                     false, true, true},
        DecisionCase{"full: no room for a whole unit drops the target and keeps its mark",
                     Make<OnFullHungerDecision>, Held::Mine, false, 81, true, false, true},
        DecisionCase{"full: room for a unit is false", Make<OnFullHungerDecision>, Held::Mine,
                     false, 80, false, true, true}));

// ---- actions ----------------------------------------------------------------------------

TEST(HunterToTarget, WithoutADeerPausesAndChangesNothingElse) {
    Worker w;
    w.Run<HunterToTarget>("Hunter", {-10, 0, -10});
    w.scene.Step();
    EXPECT_FALSE(w.ai->stateOn());
    EXPECT_EQ(w.ai->_target, nullptr);
    // The check falls at the end of the pause; another try without a deer would pause the machine
    // again.
    w.scene.RunSeconds(1);
    EXPECT_TRUE(w.ai->stateOn());  // and tries again
    EXPECT_EQ(w.Fired("Intersect"), 0);
}

TEST(HunterToTarget, MarksTheDeerAndWalksToItsSpot) {
    Worker w;
    LivingDeer& deer = w.StillDeer(100);
    w.Run<HunterToTarget>("Hunter", {-15, 0, -15});
    // The second step gives the agent time to take up the path requested when the deer was chosen.
    w.scene.Step(2);
    EXPECT_EQ(w.ai->_target, &deer);
    EXPECT_TRUE(deer.isTargeted());
    EXPECT_FALSE(w.agent->isStopped);
    EXPECT_LT(FlatDistance(w.agent->destination(), w.Spot(deer)), 0.05f);
    ASSERT_TRUE(w.scene.RunUntil([&] { return w.Fired("Intersect") > 0; }, 15));
    EXPECT_TRUE(w.agent->isStopped);
    // The range is compared with a squared distance, so attackRange holds a square and not plain
    // units.
    EXPECT_LE(Math::SqrMagnitude(deer.transform().position() - w.c->transform().position()),
              w.c->attackRange);
}

TEST(HunterToTarget, InRangeEachShotThatStartsPausesForDelayStun) {
    Worker w;
    // Enough to survive all the shots of the test; a dead deer would end the shooting early.
    LivingDeer& deer = w.StillDeer(1000);
    w.scene.Step();
    // One unit beside the deer, within range from the start, so no walking delays the first shot.
    w.Run<HunterToTarget>("Hunter", deer.transform().localPosition + Vector3{1, 0, 0});
    // Per frame: whether a shot started, and whether the machine was on at the frame's end.
    std::vector<int> shots;
    int pausedFrames = 0;
    // 240 frames are 4 s at 60 frames a second. Shots fall near frames 0, 90 and 180; a fourth,
    // near 270, would come too late.
    for (int f = 0; f < 240; ++f) {
        const int before = w.Fired("Intersect");
        w.scene.Step();
        if (w.Fired("Intersect") > before) shots.push_back(f);
        // Read after the step, so the frame in which a shot starts already counts as paused.
        if (!w.ai->stateOn()) ++pausedFrames;
    }
    // The cool-down (1.5 s) spaces the shots; each one pauses 0.5 s, and the retries refused
    // by the cool-down in between pause nothing.
    ASSERT_EQ(shots.size(), 3u);
    // 1.5 s of cool-down is 90 frames. The pause of 0.5 s is over long before, so the retries in
    // between really are refused by the cool-down.
    EXPECT_NEAR(shots[1] - shots[0], 90, 1);
    EXPECT_NEAR(shots[2] - shots[1], 90, 1);
    // Three pauses of 30 frames, with one frame of slack for each. Refused retries that also
    // paused would push the number far higher.
    EXPECT_NEAR(pausedFrames, 3 * 30, 3);
    EXPECT_LT(deer.currValue(), 1000);  // the arrows land
}

TEST(HunterCollectTarget, WalksToTheKilledDeerAndPicksItUp) {
    Worker w;
    LivingDeer& deer = w.StillDeer(10);
    w.scene.Step();
    deer.Harvest(10, nullptr);
    ASSERT_TRUE(deer.IsEmpty());
    // The body has to be in the scene still, or there would be nothing to pick up.
    ASSERT_FALSE(deer.destroyed());
    w.Run<HunterCollectTarget>("Hunter", {-12, 0, -12});
    w.ai->_target = &deer;
    // Negative until the pick-up begins, so the first trigger fixes the starting time.
    double reached = -1;
    ASSERT_TRUE(w.scene.RunUntil(
        [&] {
            if (reached < 0 && w.Fired("Collect") > 0) reached = w.scene.world.scene.time();
            return deer.destroyed();
        },
        20));
    // Start and end are both noticed at the end of a frame, so two steps of tolerance are allowed.
    EXPECT_NEAR(w.scene.world.scene.time() - reached, LivingCharacter::kCollectTime,
                2 * AiScene::kDt);
    // The action runs again during the pick-up but must not start it a second time.
    EXPECT_EQ(w.Fired("Collect"), 1);
    EXPECT_TRUE(w.agent->isStopped);
    // The bag is filled to its 5 although the deer had a value of 10: that value measures its
    // life, not its meat.
    EXPECT_EQ(w.c->storage()->value(), 5);
    EXPECT_TRUE(w.c->storage()->isFull());
    // A deer back in its pool is no target: the hunter stays put.
    const Vector3 at = w.c->transform().position();
    w.scene.RunSeconds(1);
    // The controller may still point at the pooled deer, so standing still shows that the action
    // checks whether its target is destroyed.
    EXPECT_EQ(w.c->transform().position(), at);
}

// The killed deer is picked up by somebody else, and the pool places the body again as a new,
// living deer before the hunter gets there: that deer is not the hunter's to collect.
TEST(HunterCollectTarget, ADeerHandedOutAgainIsNotTheOneItWasAfter) {
    Worker w;
    LivingDeer& deer = w.StillDeer(10);
    w.scene.Step();
    deer.Harvest(10, nullptr);
    w.Run<HunterCollectTarget>("Hunter", {-12, 0, -12});
    w.ai->_target = &deer;
    // Long enough to set out, too short to arrive from the far corner.
    w.scene.RunSeconds(0.5f);
    deer.Collect(nullptr);  // somebody else's pick-up: back to its pool
    ObjectPooler& pooler = *w.scene.world.pooler;
    Transform* herd = w.scene.world.islands[0].island->_deerParent;
    // About 7 units from where the deer died, so the old destination and the new deer can be told
    // apart below.
    const Vector3 elsewhere = deer.transform().position() + Vector3{5, 0, 5};
    PoolObject* again = nullptr;
    // The pool may give out other deer first; the loop goes on until the same object comes back,
    // because only then would an old pointer lead to a living deer.
    for (int i = 0; i < 8 && again != &deer; ++i)
        again = pooler.SpawnFromPool("Deer", elsewhere, Math::Identity(), herd);
    ASSERT_EQ(again, &deer);
    ASSERT_FALSE(deer.destroyed());
    // A pointer comparison cannot tell the new deer from the old one, so the target must have been
    // cleared by the time the object is in use again.
    EXPECT_EQ(w.ai->_target, nullptr);
    // As for a deer still in its pool: the hunter is not sent after it, the new deer lives.
    w.scene.RunSeconds(2);
    // A hunter still bound for the old place ends about 7 units off, one that follows the new deer
    // near 0; 3 separates the two.
    EXPECT_GT(Math::Magnitude(w.agent->destination() - deer.transform().position()), 3)
        << "the hunter went after the new deer";
    EXPECT_FALSE(deer.destroyed());
    EXPECT_EQ(w.Fired("Collect"), 0);
}

TEST(HunterCollectTarget, DoesNothingWithoutATarget) {
    Worker w;
    w.Run<HunterCollectTarget>("Hunter", {-12, 0, -12});
    w.scene.RunSeconds(0.5f);
    // Without a target the action must not even ask for a path.
    EXPECT_FALSE(w.agent->hasPath());
    EXPECT_EQ(w.Fired("Collect"), 0);
}

TEST(HunterFromTarget, AHunterDeliversToTheMeatDepotAndPauses) {
    Worker w;
    IslandParts& island = w.scene.world.islands[0];
    // Standing nearer the wrong depot shows that the depot is chosen by the kind of goods and not
    // by distance.
    w.Run<HunterFromTarget>("Hunter", {8, 0, -12});  // nearer the gold depot
    w.c->storage()->Put(5);
    w.scene.Step();
    EXPECT_EQ(w.ai->_target, island.meatDepot);
    EXPECT_TRUE(island.meatDepot->isTargeted());
    EXPECT_LT(FlatDistance(w.agent->destination(), w.Spot(*island.meatDepot)), 0.05f);
    ASSERT_TRUE(w.scene.RunUntil([&] { return w.c->storage()->value() == 0; }, 15));
    EXPECT_EQ(island.meatDepot->GetValue(), 5);  // Blue keeps the whole delivery
    // A squared distance again, so intersectionRange is a square as well, here measured to the
    // depot's spot.
    EXPECT_LE(Math::SqrMagnitude(w.Spot(*island.meatDepot) - w.c->transform().position()),
              w.c->intersectionRange);
    EXPECT_FALSE(w.ai->stateOn());
    EXPECT_TRUE(w.agent->isStopped);
    // Longer than the pause, so the action gets further turns with an empty bag and still must not
    // set the agent moving.
    w.scene.RunSeconds(1.5f);
    EXPECT_TRUE(w.agent->isStopped);  // until another phase un-stops it
}

TEST(HunterFromTarget, AMinerDeliversToTheGoldDepotAndTheWayIsSetOnce) {
    Worker w;
    IslandParts& island = w.scene.world.islands[0];
    // The mirror image of the hunter's case: the meat depot is closer, yet the gold depot has to
    // be chosen.
    w.Run<HunterFromTarget>("Miner", {-8, 0, -12});  // nearer the meat depot
    w.c->storage()->Put(5);
    w.scene.Step();
    EXPECT_EQ(w.ai->_target, island.goldDepot);
    // Sent elsewhere, it is not sent back: the depot's way was set when it was chosen.
    w.c->DestinationMovement(w.c->transform().position() + Vector3{0, 0, 6});
    // Time for many more turns of the action; if it set the way on each of them, the miner would
    // be back on its course to the depot.
    w.scene.RunSeconds(3);
    EXPECT_EQ(w.c->storage()->value(), 5);
    EXPECT_GT(FlatDistance(w.agent->destination(), w.Spot(*island.goldDepot)), 3);
}

TEST(MinerToTarget, TakesTheNearestFreeMineAndMinesItOnce) {
    Worker w;
    IslandParts& island = w.scene.world.islands[0];
    // Reservation outranks distance: a marked mine is passed over even when it is closer.
    island.mines[0]->Target(true);  // the nearer one is taken
    w.Run<MinerToTarget>("Miner", {-5, 0, 3});
    // Strokes of 2 bring the bag to 2, 4 and then 5, with the last one cut to fit.
    w.c->damage = 2;
    w.scene.Step();
    EXPECT_EQ(w.ai->_target, island.mines[1]);
    EXPECT_TRUE(island.mines[1]->isTargeted());
    ASSERT_TRUE(w.scene.RunUntil([&] { return w.c->harvesting(); }, 15));
    EXPECT_TRUE(w.agent->isStopped);
    // Taken once mining has begun, so the walk to the mine does not count as movement.
    const Vector3 at = w.c->transform().position();
    // Three strokes fill the bag of 5 by 2s; mining was started once and nothing moved.
    w.scene.RunSeconds(4.6f);
    EXPECT_TRUE(w.c->storage()->isFull());
    // One trigger covers the whole series of strokes; starting again on each turn of the action
    // would raise the count.
    EXPECT_EQ(w.Fired("Intersect"), 1);
    EXPECT_EQ(w.c->transform().position(), at);
}

TEST(MinerToTarget, WithoutAFreeMinePauses) {
    Worker w;
    // With all mines reserved the search comes back empty, as if the island had none.
    for (LimitlessHarvester* m : w.scene.world.islands[0].mines) m->Target(true);
    w.Run<MinerToTarget>("Miner", {0, 0, 3});
    w.scene.Step();
    EXPECT_EQ(w.ai->_target, nullptr);
    EXPECT_FALSE(w.ai->stateOn());
    w.scene.RunSeconds(1);
    EXPECT_TRUE(w.ai->stateOn());
}

TEST(EatingAction, StopsEatsOneUnitAndPauses) {
    Worker w;
    GlobalStorage& ledger = *w.scene.world.ledger;
    w.Run<EatingAction>("Hunter", {0, 0, 0});
    // Run has already given it the eating state, which would stop the agent at once; clearing it
    // lets the walk begin.
    w.ai->state = nullptr;  // walk first
    w.scene.Step();
    w.c->DestinationMovement({10, 0, 10});
    w.scene.Step(10);
    // Makes sure the character is walking, so that the stop checked below is the action's doing.
    ASSERT_FALSE(w.agent->isStopped);
    ledger.Put(TeamType::Blue, ResourceType::Meat, 2);
    w.ai->currHunger = 50;
    // Puts back the state that Run created, found by its name.
    w.ai->state = w.graph.Find("Work");
    w.scene.Step();
    EXPECT_TRUE(w.agent->isStopped);
    // One unit adds 20: 50 becomes 70, and the ledger goes from 2 to 1.
    EXPECT_FLOAT_EQ(w.ai->currHunger, 70);
    EXPECT_EQ(ledger.resourses[0][0], 1);
    EXPECT_TRUE(w.c->animator()->GetBool("Eating"));
    EXPECT_FALSE(w.ai->stateOn());
    // One bite per eatingTimeStep; with the ledger empty a bite adds nothing.
    w.scene.RunSeconds(0.5f);
    // The half second brings the end of the pause; the extra step makes sure the next bite has
    // been taken.
    w.scene.Step();
    // The second and last unit takes hunger from 70 to 90 and leaves the ledger at 0, not below.
    EXPECT_FLOAT_EQ(w.ai->currHunger, 90);
    EXPECT_EQ(ledger.resourses[0][0], 0);
    w.scene.RunSeconds(0.5f);
    w.scene.Step();
    EXPECT_FLOAT_EQ(w.ai->currHunger, 90);
}

}  // namespace
