/*
 * Tests how a guard follows its leader, turns on intruders and goes back, and then the single
 * actions and decisions behind that. Guard builds the scene with a motionless leader and supplies
 * guards, intruders and boardings; its destructor also fails a test that logged an error. Most
 * scenarios step once before an intruder lands, so that the guard is already running. Tests of one
 * action or decision replace the fighter graph with a tiny one, so no transition interferes.
 */
#include <gtest/gtest.h>

#include <string>

#include "ai/AIGraphs.h"
#include "ai/AIStats.h"
#include "ai/State.h"
#include "ai/StateController.h"
#include "ai/StateGraph.h"
#include "ai/behaviours/ConstantRotationAction.h"
#include "ai/behaviours/FighterFighting.h"
#include "ai/behaviours/FighterIdle.h"
#include "ai/behaviours/OnEnemyAppearance.h"
#include "ai/behaviours/OnEnemyDisAppearance.h"
#include "entities/LimitlessHarvester.h"
#include "entities/LivingCharacter.h"
#include "host/nav/NavMeshAgent.h"
#include "presentation/ObjectPooler.h"
#include "support/AiScene.h"
#include "world/Island.h"

namespace {

// Leaves height out, so a difference in y between two characters does not count as distance.
float FlatDistance(Vector3 a, Vector3 b) {
    return Math::Magnitude(Vector3{a.x - b.x, 0, a.z - b.z});
}

// Blue's island 0 with a leader that stands still (a controller without a state) and
// guards running the fighter graph; intruders come from Red's island 1.
struct Guard {
    AiScene scene;
    LivingCharacter* leader = nullptr;

    explicit Guard(Vector3 leaderAt = {6, 0, 6}) {
        // Set before anyone is spawned; a hungry guard would stop to eat and leave the behaviour
        // under test.
        scene.stats.hungerDecreaseSpeed = 0;
        leader = Character(scene.SpawnAI("PlayerFighter", 0, leaderAt, nullptr));
    }
    // The body runs before the members are destroyed, so the scene's log can still be read.
    ~Guard() { EXPECT_EQ(scene.world.log.Count(LogSink::Level::Error), 0); }

    static LivingCharacter* Character(StateController& ai) {
        return ai.GetComponent<LivingCharacter>();
    }
    // Without a graph argument the guard gets the scene's complete fighter graph.
    StateController& Fighter(Vector3 at, StateGraph* graph = nullptr) {
        return scene.SpawnAI("Fighter", 0, at, graph ? graph : &scene.fighterGraph);
    }
    // A Red fighter standing on island 0, listed there as an enemy (as a landing leaves it).
    LivingCharacter& Intruder(Vector3 at, int health = 10) {
        Island& island = *scene.world.islands[0].island;
        LivingCharacter* c = scene.world.Spawn("Fighter", 0, at);
        // Without a state the intruder neither walks nor fights back, so the guard's moves alone
        // decide the outcome.
        scene.Dress(*c).state = nullptr;
        // The maximum has to be set first, since Heal fills the current value up to it.
        c->fullValue = health;
        c->Heal();
        // Removed while still Blue and added again once Red, so that the island lists it on the
        // enemy's side.
        island.RemoveTroop(*c);
        c->ChangeTeam(TeamType::Red);
        island.AddTroop(*c);
        return *c;
    }
    // Takes a character off island 0 the way boarding does.
    void Board(LivingCharacter& c) {
        // The character stays alive with its value unchanged, so a guard must lose interest
        // because of the boarding and not because of a death.
        c._jumpState = JumpingState::TillJump;
        scene.world.islands[0].island->RemoveTroop(c);
    }
    // Needs a controller that has a state; the leader and the intruders have none.
    static const std::string& StateName(StateController& ai) { return ai.state->name; }
};

TEST(FighterIdle, FollowsTheLeaderWithinDistanceFromPlayerAndFacesIt) {
    Guard g;
    StateController& ai = g.Fighter({-10, 0, -10});
    LivingCharacter& self = *Guard::Character(ai);
    // From (-10, -10) to (6, 6) is about 22.6 units, so the guard has some 20 to walk before it is
    // near enough.
    g.scene.RunSeconds(8);
    EXPECT_EQ(Guard::StateName(ai), AIGraphs::kIdle);
    EXPECT_EQ(ai._target, g.leader);
    EXPECT_FALSE(g.leader->isTargeted());  // leaders are followed, not reserved
    // The follow distance is 2.5; 0.05 allows for the last step.
    EXPECT_LE(FlatDistance(self.transform().position(), g.leader->transform().position()), 2.55f);
    EXPECT_TRUE(ai._agent()->isStopped);
    Vector3 toLeader = g.leader->intersectionPoint->position() - self.transform().position();
    // The leader's point may lie higher or lower, but the guard turns about the vertical alone.
    toLeader.y = 0;
    // A dot product of 0.999 means a heading within about 2.6 degrees.
    EXPECT_GT(glm::dot(self.transform().forward(), Math::Normalized(toLeader)), 0.999f);

    // The leader walks off; the guard keeps up.
    g.leader->DestinationMovement({-12, 0, 10});
    g.scene.RunSeconds(10);
    // Shows first that the leader really went away; otherwise the distance check below would pass
    // without the guard moving.
    EXPECT_LT(FlatDistance(g.leader->transform().position(), {-12, 0, 10}), 1);
    EXPECT_LE(FlatDistance(self.transform().position(), g.leader->transform().position()), 2.55f);
}

TEST(FighterIdle, StandsStillAtExactlyDistanceFromPlayer) {
    // The limit itself counts as near enough: at 2.5 the guard stands, at 2.6 it sets out. Both
    // gaps get a scene of their own.
    for (float gap : {2.5f, 2.6f}) {
        Guard g({0, 0, 0});
        StateController& ai = g.Fighter({gap, 0, 0});
        g.scene.Step();
        EXPECT_EQ(ai._target, g.leader) << gap;
        // 2.5 is exact in binary and the leader stands at the origin, so the comparison meets the
        // limit without rounding.
        EXPECT_EQ(ai._agent()->isStopped, gap == 2.5f) << gap;
        EXPECT_EQ(ai._agent()->hasPath(), gap != 2.5f) << gap;
    }
}

TEST(FighterIdle, ALeaderWhoBoardsIsReplacedOrTheGuardWaits) {
    Guard g;
    StateController& ai = g.Fighter({-6, 0, 6});
    g.scene.RunSeconds(0.5f);
    ASSERT_EQ(ai._target, g.leader);
    // A second leader on the island takes over at once.
    LivingCharacter* second =
        Guard::Character(g.scene.SpawnAI("PlayerFighter", 0, {-6, 0, -6}, nullptr));
    g.Board(*g.leader);
    g.scene.Step();
    EXPECT_EQ(ai._target, second);
    // With a replacement at hand there is no waiting, unlike the case below.
    EXPECT_TRUE(ai.stateOn());
    // With nobody left of its side the guard stops and waits delayTimestep.
    g.Board(*second);
    g.scene.Step();
    EXPECT_EQ(ai._target, nullptr);
    EXPECT_TRUE(ai._agent()->isStopped);
    EXPECT_FALSE(ai.stateOn());
    // Checked just as the pause runs out; the next try would again find no leader and pause once
    // more.
    g.scene.RunSeconds(1);
    EXPECT_TRUE(ai.stateOn());
}

TEST(FighterFighting, TheNearerIntruderIsFoughtUntilItIsGoneThenTheOther) {
    Guard g;
    StateController& ai = g.Fighter({-4, 0, 0});
    LivingCharacter& self = *Guard::Character(ai);
    g.scene.Step();
    // A value of 40 takes several blows, which leaves time for the other intruder to come closer
    // during the fight.
    LivingCharacter& near = g.Intruder({2, 0, 0}, 40);
    LivingCharacter& far = g.Intruder({-4, 0, 12});
    g.scene.Step();
    EXPECT_EQ(Guard::StateName(ai), AIGraphs::kFighting);
    EXPECT_EQ(ai._target, &near);
    // The other one comes closer; the guard keeps at the first until it is gone.
    far.transform().SetPosition(self.transform().position() + Vector3{0, 0, -1.5f});
    ASSERT_TRUE(g.scene.RunUntil(
        [&] {
            // Checked on each poll and not just at the end, so even a brief switch of target
            // fails. The second half allows for the target being cleared on death.
            EXPECT_TRUE(ai._target == &near || near.destroyed());
            return near.destroyed();
        },
        15));
    // A destroyed character goes back to its pool and is not freed, so the reference can still be
    // read.
    EXPECT_EQ(near.currValue(), 0);
    g.scene.Step();
    EXPECT_EQ(ai._target, &far);  // taken at once, and reserved
    EXPECT_TRUE(far.isTargeted());
    EXPECT_EQ(Guard::StateName(ai), AIGraphs::kFighting);
    ASSERT_TRUE(g.scene.RunUntil([&] { return far.destroyed(); }, 5));
}

TEST(FighterFighting, BackToIdleInTheFrameTheLastIntruderIsFound) {
    Guard g;
    StateController& ai = g.Fighter({-4, 0, 0});
    g.scene.Step();
    LivingCharacter& intruder = g.Intruder({-1, 0, 0});
    ASSERT_TRUE(g.scene.RunUntil([&] { return intruder.destroyed(); }, 5));
    // One step is enough for both: the fight action finds nobody and pauses, and the transition to
    // idle still happens in that frame.
    g.scene.Step();
    EXPECT_EQ(Guard::StateName(ai), AIGraphs::kIdle);
    EXPECT_EQ(ai._target, nullptr);
    EXPECT_FALSE(ai.stateOn());  // no enemy: FighterFighting paused
    // The pause started by the fight also holds up the idle state, so the leader is taken only
    // after it has passed.
    g.scene.RunSeconds(1.1f);
    EXPECT_EQ(ai._target, g.leader);
}

TEST(FighterFighting, AnIntruderWhoBoardsEndsTheFight) {
    Guard g;
    StateController& ai = g.Fighter({-4, 0, 0});
    g.scene.Step();
    // Ten units away, the intruder is still out of reach after five frames, so its value must be
    // untouched at the end.
    LivingCharacter& intruder = g.Intruder({-4, 0, 10}, 1000);
    g.scene.Step(5);
    ASSERT_EQ(Guard::StateName(ai), AIGraphs::kFighting);
    g.Board(intruder);
    g.scene.Step();
    EXPECT_EQ(Guard::StateName(ai), AIGraphs::kIdle);
    // The state changed at the end of the last step; the idle action gets its first turn in this
    // one.
    g.scene.Step();
    EXPECT_EQ(ai._target, g.leader);  // the idle guard swaps the boarder for its leader
    EXPECT_EQ(intruder.currValue(), 1000);
}

TEST(FighterFighting, WithoutAnEnemyPauses) {
    Guard g;
    // One state, one action and no transitions: what happens to the target and the pause comes
    // from FighterFighting itself.
    StateGraph graph;
    State& s = graph.AddState("Fight");
    s.actions = {&graph.Add<FighterFighting>()};
    graph.start = &s;
    StateController& ai = g.Fighter({-4, 0, 0}, &graph);
    g.scene.Step();
    EXPECT_EQ(ai._target, nullptr);
    EXPECT_FALSE(ai.stateOn());
}

TEST(ConstantRotationAction, FacesTheTargetsSpotAboutTheVerticalOnly) {
    Guard g;
    StateGraph graph;
    State& s = graph.AddState("Turn");
    s.actions = {&graph.Add<ConstantRotationAction>()};
    graph.start = &s;
    StateController& ai = g.Fighter({0, 0, 0}, &graph);
    LivingCharacter& self = *Guard::Character(ai);
    g.scene.Step();
    LimitlessHarvester& mine = *g.scene.world.islands[0].mines[1];
    ai._target = &mine;
    // Equal x and z offsets give a heading of 45 degrees. The height of 4 would tilt the character
    // by about 43 degrees if it were not left out.
    mine.intersectionPoint->SetPosition(self.transform().position() + Vector3{3, 4, 3});
    g.scene.Step();
    EXPECT_NEAR(self.transform().eulerAngles().y, 45, 0.01f);
    EXPECT_NEAR(self.transform().eulerAngles().x, 0, 0.01f);
    // A spot where the character stands gives no heading: the rotation stays.
    const Quaternion before = self.transform().rotation();
    // The direction now has length zero and cannot be normalized, so the action must skip the
    // turn.
    mine.intersectionPoint->SetPosition(self.transform().position());
    g.scene.Step();
    // Exact equality, because the rotation has to be left alone and not computed anew.
    EXPECT_EQ(self.transform().rotation(), before);
}

TEST(FighterDecisions, EnemyAppearanceAndDisappearance) {
    Guard g;
    StateGraph graph;
    // The graph has no start state, so stepping the scene leaves the target to the test.
    StateController& ai = g.Fighter({-4, 0, 0}, &graph);  // no state: only asked here
    g.scene.Step();
    auto& appears = graph.Add<OnEnemyAppearance>();
    auto& gone = graph.Add<OnEnemyDisAppearance>();
    LimitlessHarvester& mine = *g.scene.world.islands[0].mines[0];

    ai._target = &mine;
    EXPECT_FALSE(appears.Deside(ai));  // no enemy: the target is left alone
    EXPECT_EQ(ai._target, &mine);
    EXPECT_FALSE(gone.Deside(ai));  // alive and not a character
    ai._target = nullptr;
    // An empty target counts as a vanished enemy, which lets a fight end after the target has been
    // cleared.
    EXPECT_TRUE(gone.Deside(ai));

    LivingCharacter& far = g.Intruder({-4, 0, 12}, 1000);
    LivingCharacter& near = g.Intruder({-4, 0, 5}, 1000);
    EXPECT_TRUE(appears.Deside(ai));
    // The farther one was added first, so the choice follows distance (5 against 12) and not the
    // order of arrival.
    EXPECT_EQ(ai._target, &near);
    // The decision picks the enemy without reserving it; in the fight tests above the target does
    // carry the mark.
    EXPECT_FALSE(near.isTargeted());
    EXPECT_FALSE(gone.Deside(ai));
    // The jump state alone makes the enemy count as gone: it is alive and still listed on the
    // island.
    near._jumpState = JumpingState::OnShip;
    EXPECT_TRUE(gone.Deside(ai));
    near._jumpState = JumpingState::None;
    ai._target = &far;
    // Back in its pool, the target counts as gone although it had lost nothing and had not jumped.
    g.scene.world.pooler->PoolDestroy("Fighter", far);
    EXPECT_TRUE(gone.Deside(ai));
}

}  // namespace
