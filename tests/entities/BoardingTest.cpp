/*
 * Follows a fighter from its island onto a ship and off again onto an enemy island. An order to
 * board moves it from None to TillJump while it walks, then Jumping, then OnShip; an order to land
 * goes through Jumping back to None. The tests step the game frame by frame and check the state
 * together with the troop lists, the parent transform, the agent and the callback. The last two
 * use a smaller scene for characters that lack a part boarding needs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "economy/Market.h"
#include "economy/Ship.h"
#include "entities/LivingCharacter.h"
#include "host/nav/NavMeshAgent.h"
#include "host/render/AnimationController.h"
#include "host/scene/GameObject.h"
#include "host/tween/Tweens.h"
#include "presentation/ObjectPooler.h"
#include "support/GameScene.h"
#include "support/IslandScene.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

namespace {

// Compares pointers, so it finds this very character and not another of the same type.
bool Contains(const std::vector<LivingCharacter*>& list, const LivingCharacter* c) {
    return std::find(list.begin(), list.end(), c) != list.end();
}

// Height is ignored: (0, 5, 0) and (3, 9, 4) are 5 apart.
float FlatDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// A started game on two islands with walking characters; one Blue fighter bought at Blue's
// market boards Blue's ship by itself, and lands on Red's island.
class Boarding : public ::testing::Test {
protected:
    Boarding() : g(GameScene::AtSea()) {
        g.Load();
        g.Step();
        c = blue()._market()->SpawnFighter(blue()._fighterParent, false);
        g.Step();
    }

    Island& blue() { return *g.archipelago()->islands()[0]; }
    Island& red() { return *g.archipelago()->islands()[1]; }
    Ship& ship() { return *blue()._ship(); }
    // A point on an island's ground, from its centre.
    Vector3 On(Island& island, Vector3 local) { return island.transform().position() + local; }

    // Returns the number of frames stepped before the condition held, 0 if it held already, or -1
    // if it still fails after the limit. The condition is tested once more after the last step, so
    // success on that frame counts.
    int StepUntil(const std::function<bool()>& done, int limit) {
        for (int f = 0; f < limit; ++f) {
            if (done()) return f;
            g.Step();
        }
        return done() ? limit : -1;
    }
    // The jump lasts 1 second and rises 3 units. onDeck counts the callbacks of all orders given
    // through here, so a repeated order that was wrongly accepted would show up in it.
    void Board(Vector3 jumpPoint) {
        c->JumpOnShip([this] { ++onDeck; }, jumpPoint, kDeckPlace, ship().transform(), 1, 3,
                      blue());
    }
    // Boards from where it stands (it takes off in the next late step) and waits on deck.
    bool BoardAtOnce() {
        // With its own position as the jump point the distance is 0, so there is no walk. The 120
        // frames leave ample room for the one-second arc.
        Board(c->transform().position());
        return StepUntil([&] { return c->_jumpState == JumpingState::OnShip; }, 120) >= 0;
    }
    float Speed() const { return c->animator()->GetFloat("Speed"); }

    const Vector3 kDeckPlace{0.35f, 1, -1.75f};  // its place on deck, in the ship's space
    GameScene g;
    LivingCharacter* c = nullptr;
    int onDeck = 0;
};

TEST_F(Boarding, ItLeavesItsIslandWalksToItsJumpPointAndTakesOffWithinFiveUnits) {
    ASSERT_TRUE(Contains(blue().allyTroops(), c));
    const Vector3 jumpPoint = On(blue(), {5, 0, 13});
    Board(jumpPoint);
    EXPECT_EQ(c->_jumpState, JumpingState::TillJump);
    EXPECT_FALSE(Contains(blue().allyTroops(), c));
    // It belongs to no island from the moment of the order, while it is still walking on Blue's
    // ground.
    EXPECT_EQ(c->currIsland(), nullptr);
    EXPECT_TRUE(c->agent()->enabled());
    EXPECT_TRUE(c->agent()->updateRotation);
    EXPECT_FALSE(c->agent()->isStopped);
    EXPECT_LT(FlatDistance(c->agent()->destination(), jumpPoint), 1e-3f);

    // A second order while it walks changes nothing: its first point and callback stay.
    int second = 0;
    c->JumpOnShip([&] { ++second; }, On(blue(), {-8, 0, 10}), {0, 0, 0}, ship().transform(), 2, 5,
                  blue());
    EXPECT_LT(FlatDistance(c->agent()->destination(), jumpPoint), 1e-3f);

    // It takes off in the first frame that ends within 5 units (squared 25) of the point.
    float before = Math::SqrMagnitude(c->transform().position() - jumpPoint);
    // Without a start beyond 5 units the loop below would never see a frame of walking.
    ASSERT_GT(before, 25);
    bool tookOff = false;
    for (int f = 0; f < 600 && !tookOff; ++f) {
        g.Step();
        const float now = Math::SqrMagnitude(c->transform().position() - jumpPoint);
        tookOff = c->_jumpState == JumpingState::Jumping;
        EXPECT_EQ(tookOff, now <= 25) << "frame " << f << ", squared distance " << now;
        // Keeps the last distance before the take-off, so that both sides of the limit are
        // checked: over 25 in that frame, at most 25 in the next.
        if (!tookOff) before = now;
    }
    ASSERT_TRUE(tookOff);
    EXPECT_GT(before, 25);
    EXPECT_EQ(c->transform().parent(), &ship().transform());
    EXPECT_FALSE(c->agent()->enabled());
    EXPECT_EQ(Speed(), 0);

    // The arc onto the deck: a linear move on the ground plane, 3 units above the straight
    // line half way, over 1 second.
    std::vector<Vector3> path{c->transform().localPosition};
    while (c->_jumpState == JumpingState::Jumping && path.size() < 90) {
        g.Step();
        path.push_back(c->transform().localPosition);
    }
    ASSERT_EQ(c->_jumpState, JumpingState::OnShip);
    // One second at 60 frames gives about 60 steps; the upper bound leaves a few frames for the
    // start and the end.
    ASSERT_GE(path.size(), 60u);
    EXPECT_LE(path.size(), 63u);
    const Vector3 start = path.front();
    const float reach = FlatDistance(start, kDeckPlace);
    float highest = -1;
    for (std::size_t k = 1; k < path.size(); ++k) {
        // The share of ground covered gives the height of the straight line at that point. From a
        // start at height 0 to the deck at 1, half way gives 0.5, so the top of the arc is
        // expected near 3.5.
        const float done = FlatDistance(start, path[k]) / reach;  // 0 .. 1 along the ground
        const float line = start.y + (kDeckPlace.y - start.y) * done;
        highest = std::max(highest, path[k].y - line);
        // Stops one short of the end because the step to the next position is measured. The step
        // out of the first position is not checked, as k starts at 1.
        if (k + 1 < path.size()) {
            EXPECT_NEAR(FlatDistance(path[k], path[k + 1]), reach / 60, reach * 1e-3f)
                << "even steps: linear easing, step " << k;
        }
    }
    EXPECT_NEAR(highest, 3, 0.05f);

    // On deck: its place, facing the ship's way, the first callback once.
    EXPECT_LT(Math::Magnitude(c->transform().localPosition - kDeckPlace), 1e-4f);
    EXPECT_LT(Math::Angle(c->transform().localRotation, Math::Identity()), 0.01f);
    EXPECT_EQ(onDeck, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(Speed(), 0);
    EXPECT_FALSE(c->agent()->enabled());
    EXPECT_EQ(c->currIsland(), nullptr);
}

// Landing changes the parent, the island and the troop list at once, when the order is given. Only
// the agent waits for the ground.
TEST_F(Boarding, LandingOnAnEnemyIslandListsItThereBeforeItsJumpEnds) {
    ASSERT_TRUE(BoardAtOnce());
    const Vector3 landing = On(red(), {-10, 0, 10});
    c->JumpFromShip(landing, red().transform(), 1, 3, red());
    EXPECT_EQ(c->_jumpState, JumpingState::Jumping);
    EXPECT_EQ(c->transform().parent(), &red().transform());
    EXPECT_EQ(c->currIsland(), &red());
    EXPECT_TRUE(Contains(red().enemyTroops(), c));
    EXPECT_FALSE(c->agent()->enabled());
    EXPECT_EQ(Speed(), 0);

    // Half of the 60-frame jump, where the arc stands highest above its line.
    g.Step(30);
    ASSERT_EQ(c->_jumpState, JumpingState::Jumping);
    EXPECT_TRUE(Contains(red().enemyTroops(), c)) << "listed through the whole jump";
    EXPECT_GT(c->transform().position().y, 2.5f) << "high in its arc half way";

    // About 30 frames of the jump remain, so 40 are enough.
    ASSERT_GE(StepUntil([&] { return c->_jumpState == JumpingState::None; }, 40), 0);
    EXPECT_LT(FlatDistance(c->transform().position(), landing), 1e-3f);
    EXPECT_TRUE(c->agent()->enabled());
    EXPECT_FALSE(c->agent()->updateRotation) << "the guards' turning faces it again";
    EXPECT_EQ(Speed(), 0);
    g.Step();
    EXPECT_TRUE(c->agent()->isOnNavMesh());
    EXPECT_TRUE(Contains(red().enemyTroops(), c));
    EXPECT_EQ(red().team, TeamType::Red) << "Red still has defenders";
}

// One character goes through the states in order, and each block starts from the state the one
// before left. Moving or removing a block changes what the later ones test.
TEST_F(Boarding, OrdersGivenInTheWrongStateAreIgnored) {
    const Vector3 landing = On(red(), {-10, 0, 10});
    const auto land = [&] { c->JumpFromShip(landing, red().transform(), 1, 3, red()); };
    const auto onRed = [&] { return Contains(red().enemyTroops(), c); };
    {
        SCOPED_TRACE("landing while standing on its island");
        // Kept to show that the refused order did not move it under Red's island.
        Transform* parent = c->transform().parent();
        land();
        EXPECT_EQ(c->_jumpState, JumpingState::None);
        EXPECT_EQ(c->transform().parent(), parent);
        EXPECT_TRUE(Contains(blue().allyTroops(), c));
        EXPECT_FALSE(onRed());
    }
    {
        SCOPED_TRACE("landing while walking to the ship");
        Board(On(blue(), {5, 0, 13}));
        land();
        EXPECT_EQ(c->_jumpState, JumpingState::TillJump);
        EXPECT_FALSE(onRed());
    }
    {
        SCOPED_TRACE("boarding again and landing while in the air");
        // Puts it on its jump point instead of waiting for the walk, so it takes off within a few
        // frames.
        c->transform().SetPosition(On(blue(), {5, 0, 13}));
        ASSERT_GE(StepUntil([&] { return c->_jumpState == JumpingState::Jumping; }, 10), 0);
        // The new jump point must have no effect: the jump under way still ends on deck in the
        // next block.
        Board(On(blue(), {0, 0, 0}));
        land();
        EXPECT_EQ(c->_jumpState, JumpingState::Jumping);
        EXPECT_FALSE(onRed());
    }
    {
        SCOPED_TRACE("boarding while on deck");
        ASSERT_GE(StepUntil([&] { return c->_jumpState == JumpingState::OnShip; }, 90), 0);
        Board(On(blue(), {0, 0, 0}));
        EXPECT_EQ(c->_jumpState, JumpingState::OnShip);
        EXPECT_EQ(c->transform().parent(), &ship().transform());
    }
    {
        SCOPED_TRACE("landing once it died aboard");
        // Far more damage than it can survive. The object is hidden rather than freed, so the
        // checks after it can still read it.
        c->Harvest(1000, nullptr);
        ASSERT_TRUE(c->destroyed());
        land();
        EXPECT_FALSE(onRed());
        EXPECT_FALSE(c->gameObject().activeSelf());
    }
    // Board was called three times, but only the first order was accepted and called back.
    EXPECT_EQ(onDeck, 1);
}

TEST_F(Boarding, DyingInTheAirEndsTheJump) {
    Board(c->transform().position());
    ASSERT_GE(StepUntil([&] { return c->_jumpState == JumpingState::Jumping; }, 10), 0);
    // A third of the way through the 60-frame jump, so there is still an arc left to cancel.
    g.Step(20);
    c->Harvest(1000, nullptr);
    ASSERT_TRUE(c->destroyed());
    EXPECT_NE(c->transform().parent(), &ship().transform()) << "not left on the deck";
    EXPECT_FALSE(Tweens::IsTweening(c->transform()));
    const Vector3 at = c->transform().localPosition;
    // Longer than the 40 or so frames the jump had left: a tween still running would have moved
    // the body or called back by now.
    g.Step(60);
    EXPECT_EQ(c->transform().localPosition, at) << "the arc does not carry the body on";
    EXPECT_EQ(onDeck, 0);
}

// ---- characters that cannot board ------------------------------------------------------------

TEST(BoardingParts, ACharacterWithoutAnAgentStaysOnItsIslandAndSaysSo) {
    IslandScene w;
    w.StaffAll();
    LivingCharacter* c = w.Spawn("Fighter", 0);
    Island& island = *w.islands[0].island;
    // Drops whatever the setup logged, so the error below belongs to this order.
    w.log.entries.clear();
    // The order is refused as a whole: the character keeps its state, its island and its place
    // among the troops.
    c->JumpOnShip({}, {0, 0, 19}, {0, 1, 0}, w.islands[0].ship->transform(), 1, 3, island);
    EXPECT_TRUE(w.log.Contains(LogSink::Level::Error,
                               "LivingCharacter 'Fighter' cannot board: it has no NavMeshAgent"));
    EXPECT_EQ(c->_jumpState, JumpingState::None);
    EXPECT_EQ(c->currIsland(), &island);
    EXPECT_TRUE(Contains(island.allyTroops(), c));
}

TEST(BoardingParts, ACharacterWithoutAnAnimationControllerLeavesButNeverTakesOff) {
    IslandSceneOptions o;
    o.navMesh = true;
    // Builds a fighter with an agent but no animation controller. It can therefore walk to the
    // ship, unlike the character in the test above, but cannot take off.
    o.extraPools.emplace_back("Mute", Template{"Mute", [](Scene& s) -> GameObject& {
                                                   GameObject& obj = s.CreateObject("Mute");
                                                   auto& m = obj.AddComponent<LivingCharacter>();
                                                   m._type = LivingType::Fighter;
                                                   m.destroyName = "Mute";
                                                   obj.AddComponent<NavMeshAgent>();
                                                   return obj;
                                               }});
    IslandScene w(o);
    w.StaffAll();
    LivingCharacter* c = w.Spawn("Mute", 0);
    Island& island = *w.islands[0].island;
    ASSERT_TRUE(Contains(island.allyTroops(), c));
    w.Step();
    const Vector3 jumpPoint{0, 0, 15};
    // This order is accepted with a warning, so the character does leave its island's list and
    // starts for the jump point.
    c->JumpOnShip({}, jumpPoint, {0, 1, 0}, w.islands[0].ship->transform(), 1, 3, island);
    EXPECT_TRUE(w.log.Contains(LogSink::Level::Warning, "never leaves the ground"));
    EXPECT_EQ(c->_jumpState, JumpingState::TillJump);
    EXPECT_FALSE(Contains(island.allyTroops(), c));
    // Standing exactly on the jump point meets the distance rule, so 30 frames without a take-off
    // show that distance is not what holds it back.
    c->transform().SetPosition(jumpPoint);
    w.Step(30);
    EXPECT_EQ(c->_jumpState, JumpingState::TillJump);
    EXPECT_NE(c->transform().parent(), &w.islands[0].ship->transform());
}

}  // namespace
