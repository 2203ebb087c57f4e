/*
 * Places a player on a simulated island and checks what it picks as a target, what its strokes
 * bring to the ledger and the haptics, and how the joystick and a ship respond. PlayerWorld builds
 * and staffs the scene and supplies mines, deer, fighters and depots to stand beside the player.
 * The player finds its target by itself while the scene steps, so tests place things first, step,
 * and then read the result. Walking tests use one island with a mesh, and the last test loads a
 * whole game to cover the pointers of several islands.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "economy/GlobalStorage.h"
#include "economy/Market.h"
#include "economy/Ship.h"
#include "entities/LimitlessHarvester.h"
#include "entities/LivingDeer.h"
#include "entities/LivingPlayer.h"
#include "entities/Storage.h"
#include "flow/Level.h"
#include "host/nav/NavMeshAgent.h"
#include "host/physics/SphereCollider.h"
#include "host/render/AnimationController.h"
#include "host/scene/GameObject.h"
#include "presentation/ObjectPooler.h"
#include "presentation/ObjectUIPointer.h"
#include "support/GameScene.h"
#include "support/IslandScene.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

namespace {

constexpr float kDt = IslandScene::kDt;
constexpr int kDepotLayer = 12;  // an "other" layer: neither deer, mine nor character

void RunSeconds(IslandScene& w, float seconds) {
    // Time is a sum of many small steps and may end up a hair below the wanted value. The 1e-6
    // keeps that from costing an extra frame.
    const double end = w.scene.time() + seconds - 1e-6;
    while (w.scene.time() < end) w.Step();
}

// In row 0, column 1 holds the gold that mining adds to and column 0 the meat that a hunted deer
// brings.
int Gold(const IslandScene& w) { return w.ledger->resourses[0][1]; }
int Meat(const IslandScene& w) { return w.ledger->resourses[0][0]; }

// Blue's island 0 and Red's island 1, staffed, with bodies for the player's search, after
// their first frame. Blue's mine 0 stands at (-8, 0, 8); the player is placed next to it.
struct PlayerWorld {
    static constexpr Vector3 kMine{-8, 0, 8};

    explicit PlayerWorld(IslandSceneOptions options = {.bodies = true}) : w(options) {
        w.StaffAll();
        w.Step();
    }

    LivingPlayer& SpawnPlayer(Vector3 local) {
        auto* p = dynamic_cast<LivingPlayer*>(w.Spawn("Player", 0, local));
        EXPECT_NE(p, nullptr);
        return *p;
    }
    LimitlessHarvester& mine() { return *w.islands[0].mines[0]; }
    // A Red fighter standing on island 0.
    LivingCharacter& Intruder(Vector3 local) {
        // Spawned on island 1 and then landed on island 0, so that it stays an enemy while
        // standing within the player's reach.
        LivingCharacter* c = w.Spawn("Fighter", 1);
        w.Land(*c, 1, 0, local);
        return *c;
    }
    LivingCharacter& Guard(Vector3 local) { return *w.Spawn("Fighter", 0, local); }
    LivingDeer& Deer(Vector3 at, TeamType team) {
        // Taken from the pool directly, so the deer stands exactly at `at` and not where the
        // island would have placed it.
        auto* d = dynamic_cast<LivingDeer*>(w.pooler->SpawnFromPool(
            "Deer", at, Math::Identity(), w.islands[0].island->_deerParent));
        d->ChangeTeam(team);
        return *d;
    }
    // Island 0's meat depot moved next to `at`, with a body on kDepotLayer.
    Storage& Depot(Vector3 at, TeamType team) {
        // The search goes by bodies and layers, so the depot needs both the collider and its
        // layer. A test must also add kDepotLayer to the player's mask, or the depot is not found.
        Storage& depot = *w.islands[0].meatDepot;
        depot.transform().localPosition = at;
        depot.gameObject().layer = kDepotLayer;
        depot.gameObject().AddComponent<SphereCollider>();
        depot.ChangeTeam(team);
        return depot;
    }

    IslandScene w;
};

constexpr Vector3 kMine = PlayerWorld::kMine;

// Island 0 with a walkers' mesh; the characters walk.
IslandSceneOptions Walking() {
    // There is no island 1 here, so Intruder, which spawns its fighter there, belongs to the
    // default setup.
    return {.islands = 1, .navMesh = true, .walkingCharacters = true, .bodies = true};
}

TEST(LivingPlayerTest, ItPicksOnlyWhatIsWorthActingOn) {
    struct Case {
        const char* what;
        // Places the thing next to a player standing at kMine - (1, 0, 0); returns it.
        std::function<Harvestable&(PlayerWorld&)> place;
        bool picked;
    };
    const Vector3 next = kMine;  // one unit from the player
    const std::vector<Case> cases = {
        {"own mine", [](PlayerWorld& t) -> Harvestable& { return t.mine(); }, true},
        {"enemy mine",
         [](PlayerWorld& t) -> Harvestable& {
             t.mine().ChangeTeam(TeamType::Red);
             return t.mine();
         },
         false},
        {"own mine chosen by a miner",
         [](PlayerWorld& t) -> Harvestable& {
             // Marks the mine as already chosen by someone, which closes it to the player. In the
             // next case multiTargeted opens it again despite the mark.
             t.mine().Target(true);
             return t.mine();
         },
         false},
        {"own mine chosen, open to several",
         [](PlayerWorld& t) -> Harvestable& {
             t.mine().Target(true);
             t.mine().multiTargeted = true;
             return t.mine();
         },
         true},
        {"own deer",
         [next](PlayerWorld& t) -> Harvestable& { return t.Deer(next, TeamType::Blue); }, true},
        {"enemy deer",
         [next](PlayerWorld& t) -> Harvestable& { return t.Deer(next, TeamType::Red); }, false},
        {"own dead deer",
         [next](PlayerWorld& t) -> Harvestable& {
             LivingDeer& d = t.Deer(next, TeamType::Blue);
             // Far more than a deer holds, so it is dead before the player's first search.
             d.Harvest(100, nullptr);
             return d;
         },
         false},
        {"enemy fighter", [next](PlayerWorld& t) -> Harvestable& { return t.Intruder(next); },
         true},
        {"own fighter", [next](PlayerWorld& t) -> Harvestable& { return t.Guard(next); }, false},
        {"enemy depot",
         [next](PlayerWorld& t) -> Harvestable& { return t.Depot(next, TeamType::Red); }, true},
        {"own depot",
         [next](PlayerWorld& t) -> Harvestable& { return t.Depot(next, TeamType::Blue); }, false},
    };
    for (const Case& c : cases) {
        PlayerWorld t;
        LivingPlayer& player = t.SpawnPlayer(kMine - Vector3{1, 0, 0});
        player._mask |= LayerMask::Bit(kDepotLayer);
        // The mine is in reach in every case: move it away unless it is the thing itself.
        Harvestable& thing = c.place(t);
        // At z = -15 the mine is 23 units from the player at z = 8, well out of reach. Left where
        // it was, it would be picked in the cases that expect nothing.
        if (&thing != &t.mine()) t.mine().transform().localPosition = {-8, 0, -15};
        t.w.Step(2);
        EXPECT_EQ(player.currentTarget(), c.picked ? &thing : nullptr) << c.what;
        // Starting on a target uses up the readiness to attack, so the flag must be the opposite
        // of whether something was picked.
        EXPECT_EQ(player.canAttack(), !c.picked) << c.what;
    }
}

TEST(LivingPlayerTest, ItSearchesItsReachAsConfiguredNotItsSquare) {
    // The range is held squared, so 4 means a reach of 2 units: 1.9 lies inside and 3.0 outside.
    // Were the 4 taken as a plain distance, the intruder at 3.0 would be picked too.
    for (const float distance : {1.9f, 3.0f}) {
        PlayerWorld t;
        LivingPlayer& player = t.SpawnPlayer({0, 0, 0});
        ASSERT_FLOAT_EQ(player.attackRange, 4);
        LivingCharacter& intruder = t.Intruder({distance, 0, 0});
        t.w.Step(2);
        EXPECT_EQ(player.currentTarget(), distance < 2 ? &intruder : nullptr) << distance;
    }
}

TEST(LivingPlayerTest, TheClosestCandidateWinsAndATieGoesToTheOneFoundFirst) {
    struct Case {
        float mineDistance, intruderDistance;
        bool mineWins;
    };
    // The mine was made with the scene, before any pooled character: found first.
    for (const Case c : {Case{1.0f, 1.5f, true}, Case{1.5f, 1.0f, false}, Case{1, 1, true}}) {
        PlayerWorld t;
        // The player stands between the two, with the mine on its right and the intruder on its
        // left. In the first case that puts the player at x = -9 and the intruder at x = -10.5.
        LivingPlayer& player = t.SpawnPlayer(kMine - Vector3{c.mineDistance, 0, 0});
        LivingCharacter& intruder =
            t.Intruder(player.transform().position() - Vector3{c.intruderDistance, 0, 0});
        t.w.Step(2);
        // The cast gives both branches of the conditional a common pointer type.
        Harvestable* expected = c.mineWins ? static_cast<Harvestable*>(&t.mine()) : &intruder;
        EXPECT_EQ(player.currentTarget(), expected) << c.mineDistance << " " << c.intruderDistance;
    }
    // Two intruders at the same distance: the one made first by the pool, wherever it was
    // placed and whenever it landed.
    PlayerWorld t;
    LivingPlayer& player = t.SpawnPlayer({0, 0, 0});
    LivingCharacter* first = t.w.Spawn("Fighter", 1);
    LivingCharacter* second = t.w.Spawn("Fighter", 1);
    // The tie rule goes by creation order, so the test makes sure first that the pool handed them
    // out in that order.
    ASSERT_LT(first->creationIndex(), second->creationIndex());
    // The later one lands first, so picking `first` cannot be explained by the order of landing.
    t.w.Land(*second, 1, 0, {1, 0, 0});
    t.w.Land(*first, 1, 0, {-1, 0, 0});
    t.w.Step(2);
    EXPECT_EQ(player.currentTarget(), first);
}

TEST(LivingPlayerTest, MiningYieldsOneGoldEveryStrokeHalfASecondAfterItStarts) {
    PlayerWorld t;
    IslandScene& w = t.w;
    LivingPlayer& player = t.SpawnPlayer(kMine - Vector3{1, 0, 0});
    const int start = Gold(w);
    std::vector<double> strokes, yields;
    int lastStrokes = 0, lastGold = start;
    // 300 steps are 5 s, and at least three strokes and three yields must fall within them.
    for (int i = 0; i < 300; ++i) {
        w.Step();
        // A stroke shows as a change in how often the trigger has been set. Counting sets works
        // even if the trigger itself is already used up when the step ends.
        if (player.animator()->setCount("Intersect") != lastStrokes) {
            lastStrokes = player.animator()->setCount("Intersect");
            strokes.push_back(w.scene.time());
        }
        if (Gold(w) != lastGold) {
            EXPECT_EQ(Gold(w) - lastGold, 1);
            lastGold = Gold(w);
            yields.push_back(w.scene.time());
        }
    }
    ASSERT_GE(strokes.size(), 3u);
    ASSERT_GE(yields.size(), 3u);
    EXPECT_EQ(player.currentTarget(), &t.mine());
    // Both times are read at the end of a step, so a difference can be off by a whole frame. 1.5
    // frames cover that plus rounding.
    for (std::size_t k = 0; k + 1 < strokes.size(); ++k)
        EXPECT_NEAR(strokes[k + 1] - strokes[k], player.attackSpeed, 1.5 * kDt) << k;
    // Pairs the k-th yield with the k-th stroke, which holds as long as no stroke goes without
    // gold. The last stroke may still be waiting for its yield.
    for (std::size_t k = 0; k < yields.size(); ++k)
        EXPECT_NEAR(yields[k] - strokes[k], player._miningDelay, 1.5 * kDt) << k;
    // Each yield is felt as a light pulse; a Blue mine also sends a gold icon.
    EXPECT_EQ(w.haptics.pulses, std::vector<int>(yields.size(), LivingPlayer::kLightPulse));
}

TEST(LivingPlayerTest, HuntingHurtsTheDeerAndTheKillingBlowBringsItsMeatAtOnce) {
    PlayerWorld t;
    IslandScene& w = t.w;
    LivingPlayer& player = t.SpawnPlayer({0, 0, 0});
    LivingDeer& deer = t.Deer({1, 0, 0}, TeamType::Blue);
    // Takes 8 of the deer's 10 and leaves 2. The player's blows take 1 each, so the first leaves 1
    // and the second kills.
    deer.Harvest(deer.fullValue - 2, nullptr);  // two blows from death
    const int start = Meat(w);
    // The two extra frames leave time for the player to find the deer before the delay of the blow
    // starts to run.
    RunSeconds(w, player.intersectionDelay + 2 * kDt);
    EXPECT_EQ(deer.currValue(), 1);
    EXPECT_EQ(Meat(w), start);
    EXPECT_EQ(w.haptics.pulses, std::vector<int>{LivingPlayer::kLightPulse});
    // The second blow: the meat arrives in the step it lands, with a medium pulse.
    while (!deer.IsEmpty() && w.scene.time() < 5) {
        w.Step();
        if (deer.IsEmpty() || deer.destroyed()) {
            // The meat is the deer's full value, not the 1 that was left before the last blow. It
            // is read in the very step of the death, so a delivery one frame later would fail.
            EXPECT_EQ(Meat(w), start + deer.fullValue);
            break;
        }
    }
    EXPECT_TRUE(deer.destroyed()) << "collected and back in its pool";
    EXPECT_EQ(w.haptics.pulses,
              (std::vector<int>{LivingPlayer::kLightPulse, LivingPlayer::kMediumPulse}));
}

TEST(LivingPlayerTest, AStrikeOnAnOtherHarvestableIsFeltWhenItLands) {
    PlayerWorld t;
    IslandScene& w = t.w;
    LivingPlayer& player = t.SpawnPlayer({0, 0, 0});
    // The depot's layer is not assumed to be in the player's mask, so it is added here.
    player._mask |= LayerMask::Bit(kDepotLayer);
    Storage& depot = t.Depot({1, 0, 0}, TeamType::Red);
    w.Step(2);
    ASSERT_EQ(player.currentTarget(), &depot);
    // The target is already chosen but the blow has not landed, so nothing may be felt yet.
    EXPECT_TRUE(w.haptics.pulses.empty());
    RunSeconds(w, player.intersectionDelay + kDt);
    EXPECT_EQ(w.haptics.pulses, std::vector<int>{LivingPlayer::kLightPulse});
}

TEST(LivingPlayerTest, AStrikeOnACharacterIsNotFelt) {
    PlayerWorld t;
    IslandScene& w = t.w;
    LivingPlayer& player = t.SpawnPlayer({0, 0, 0});
    LivingCharacter& intruder = t.Intruder({1, 0, 0});
    // Long enough for the target to be found and the blow to land. The destroyed intruder proves
    // the strike happened, so the missing pulse is not just a missing hit.
    RunSeconds(w, player.intersectionDelay + 3 * kDt);
    EXPECT_TRUE(intruder.destroyed()) << "one blow of 10";
    EXPECT_TRUE(w.haptics.pulses.empty());
}

TEST(LivingPlayerTest, BoardingDeadOrEmptyItActsOnNothing) {
    for (const JumpingState state :
         {JumpingState::TillJump, JumpingState::Jumping, JumpingState::OnShip}) {
        PlayerWorld t;
        // Away from the default jump point, so that walking to it does not take off.
        LivingPlayer& player = t.SpawnPlayer({10, 0, 0});
        // Set directly instead of going through a jump. The intruder is one unit away, where a
        // player on the ground would pick it, so an empty target comes from the state alone.
        player._jumpState = state;
        t.Intruder({11, 0, 0});
        t.w.Step(3);
        EXPECT_EQ(player.currentTarget(), nullptr) << static_cast<int>(state);
    }
}

TEST(LivingPlayerTest, GivingAndRemovingTheShipSetsItsControl) {
    PlayerWorld t;
    IslandScene& w = t.w;
    LivingPlayer& player = t.SpawnPlayer({0, 0, 0});
    Ship& ship = *w.islands[0].ship;
    player.RemoveShip();  // none yet: nothing
    EXPECT_FALSE(ship.controlled());
    player.GiveShip(&ship);
    // Control belongs to the ship and follows the handing over: giving it switches control on, and
    // removing it switches control off and makes the player forget the ship.
    EXPECT_TRUE(ship.controlled());
    EXPECT_EQ(player.ship(), &ship);
    player.RemoveShip();
    EXPECT_FALSE(ship.controlled());
    EXPECT_EQ(player.ship(), nullptr);
}

TEST(WalkingPlayerTest, TheJoystickWalksItOnTheGroundAndSteersItsShipAboard) {
    struct Case {
        JumpingState state;
        bool withShip;
        bool walks;
    };
    for (const Case c :
         {Case{JumpingState::None, false, true}, Case{JumpingState::TillJump, false, false},
          Case{JumpingState::Jumping, false, false}, Case{JumpingState::OnShip, true, false},
          Case{JumpingState::OnShip, false, false}}) {
        PlayerWorld t(Walking());
        LivingPlayer& player = t.SpawnPlayer({10, 0, 0});
        t.w.Step(2);  // settled on the mesh
        Ship& ship = *t.w.islands[0].ship;
        if (c.withShip) player.GiveShip(&ship);
        // Set after the ship is given, so the state under test is the one in force when the
        // joystick moves.
        player._jumpState = c.state;
        const Vector3 start = player.transform().position();
        for (int i = 0; i < 30; ++i) {
            // The input is accepted in every one of these states, even where the player does not
            // walk. A refusal is reserved for a dead player or one without an agent.
            EXPECT_TRUE(player.Movement({1, 0}));
            t.w.Step();
        }
        const float moved = player.transform().position().x - start.x;
        const int s = static_cast<int>(c.state);
        // The stick's x becomes the world's x and its y becomes z, whether or not the player
        // walks.
        EXPECT_EQ(player.direction(), (Vector3{1, 0, 0})) << s;
        if (c.walks) {
            // Half a second at the agent's full speed, whatever the deflection.
            EXPECT_NEAR(moved, player.agent()->speed * 0.5f, 0.05f) << s;
            // Walking also turns the player to face the way it goes.
            EXPECT_NEAR(player.transform().forward().x, 1, 1e-4f) << s;
        } else {
            EXPECT_NEAR(moved, 0, 1e-4f) << s;
        }
        // Aboard, the ship turns toward the ship's own right.
        const Vector3 steering = ship.steering();
        // Being aboard is not enough to steer: in the last case the player is on a ship but was
        // given none, and the island's ship must stay unsteered.
        if (c.withShip)
            EXPECT_NEAR(Math::Magnitude(steering - ship.transform().right()), 0, 1e-4f);
        else
            EXPECT_EQ(steering, (Vector3{0, 0, 0})) << s;
    }
}

TEST(WalkingPlayerTest, ReleasingTheJoystickStopsItAndKeepsItsFacing) {
    PlayerWorld t(Walking());
    IslandScene& w = t.w;
    LivingPlayer& player = t.SpawnPlayer({10, 0, 0});
    for (int i = 0; i < 10; ++i) {
        // Down on the stick is -z, which gives the player a facing that can be recognised after
        // the release.
        player.Movement({0, -1});
        w.Step();
    }
    // A centred stick is still accepted input. The step after it lets the player come to rest
    // before its position is taken as the reference.
    EXPECT_TRUE(player.Movement({0, 0}));
    w.Step();
    const Vector3 at = player.transform().position();
    for (int i = 0; i < 10; ++i) {
        player.Movement({0, 0});
        w.Step();
    }
    EXPECT_NEAR(Math::Magnitude(player.transform().position() - at), 0, 1e-4f);
    // The direction goes back to zero, but the facing must not follow it.
    EXPECT_NEAR(player.transform().forward().z, -1, 1e-4f);
    EXPECT_EQ(player.direction(), (Vector3{0, 0, 0}));
}

TEST(WalkingPlayerTest, WithoutAnAgentOrOnceDeadTheJoystickIsRefused) {
    PlayerWorld t(Walking());
    LivingPlayer& player = t.SpawnPlayer({10, 0, 0});
    // More than the player can hold, so it is dead when the joystick is tried.
    player.Harvest(100, nullptr);
    EXPECT_FALSE(player.Movement({1, 0}));

    PlayerWorld still;  // characters without agents
    LivingPlayer& standing = still.SpawnPlayer({0, 0, 0});
    EXPECT_FALSE(standing.Movement({1, 0}));
    EXPECT_EQ(standing.direction(), (Vector3{0, 0, 0})) << "nothing changes";
}

// In a whole game the helm hides every island's screen-edge pointers, and leaving it shows
// those of the island the player stands on.
TEST(LivingPlayerGameTest, TheHelmHidesThePointersAndLeavingItShowsTheIslandsOwn) {
    GameScene::Options o;
    o.furnish = true;
    GameScene g(o);
    g.Load();
    g.Step();
    LivingPlayer* player = g.level()->_player;
    ASSERT_NE(player, nullptr);
    std::vector<GameObject*> pointers;
    // One pointer per island, stored in the order of islands(), so the same index leads to an
    // island and its pointer in the final loop.
    for (Island* island : g.archipelago()->islands()) {
        GameObject& p = g.scene.CreateObject("Pointer");
        auto& pointer = p.AddComponent<ObjectUIPointer>();
        pointer.SetEnabled(false);  // only its showing is under test
        island->_market()->_pointer = &pointer;
        pointers.push_back(&p);
    }
    Ship* ship = player->currIsland()->_ship();
    ASSERT_NE(ship, nullptr);
    player->GiveShip(ship);
    EXPECT_TRUE(ship->controlled());
    // Taking the helm hides the pointers of every island, not just of the one the player stands
    // on.
    for (GameObject* p : pointers) EXPECT_FALSE(p->activeSelf());
    player->RemoveShip();
    EXPECT_FALSE(ship->controlled());
    const auto& islands = g.archipelago()->islands();
    // Leaving the helm must not bring everything back: the pointer of the player's own island is
    // active and the others stay hidden.
    for (std::size_t i = 0; i < islands.size(); ++i)
        EXPECT_EQ(pointers[i]->activeSelf(), islands[i] == player->currIsland()) << i;
}

}  // namespace
