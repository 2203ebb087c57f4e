#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "economy/Market.h"
#include "economy/Ship.h"
#include "economy/ShipMenu.h"
#include "economy/ShipStats.h"
#include "entities/LivingCharacter.h"
#include "entities/LivingPlayer.h"
#include "flow/CountDisplay.h"
#include "flow/Level.h"
#include "host/nav/NavMeshAgent.h"
#include "host/scene/GameObject.h"
#include "host/scene/Handle.h"
#include "host/ui/Button.h"
#include "host/ui/ButtonGroup.h"
#include "host/ui/Text.h"
#include "presentation/CamController.h"
#include "presentation/MiniMap.h"
#include "presentation/ObjectPooler.h"
#include "support/GameScene.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

namespace {

float Flat(Vector3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// A started game on the two islands with `fighters` Blue fighters bought at Blue's market.
class AtSea {
public:
    explicit AtSea(int fighters = 3, std::vector<Vector3> islands = {{0, 0, 0}, {60, 0, 0}})
        : g(GameScene::AtSea(std::move(islands))) {
        g.Load();
        g.Step();
        for (int i = 0; i < fighters; ++i)
            crew.push_back(blue()._market()->SpawnFighter(blue()._fighterParent, false));
        g.Step();
    }

    IslandGenerator& archipelago() { return *g.archipelago(); }
    Island& blue() { return *archipelago().islands()[0]; }
    Island& red() { return *archipelago().islands()[1]; }
    Ship& ship() { return *blue()._ship(); }
    LivingPlayer& player() { return *g.level()->_player; }
    ButtonGroup& group() { return *g.sailButton->GetComponent<ButtonGroup>(); }
    // The player and the crew, in the ship's order.
    std::vector<LivingCharacter*> everyone() {
        std::vector<LivingCharacter*> all{&player()};
        all.insert(all.end(), crew.begin(), crew.end());
        return all;
    }
    bool AllIn(JumpingState state) {
        for (LivingCharacter* c : everyone())
            if (c->_jumpState != state) return false;
        return true;
    }
    bool MenuOpen() const { return g.shipMenu->gameObject().activeSelf(); }
    const std::string& Label() const { return g.shipMenu->sailText->text; }
    // A press of the sail button as a finger gives it: nothing while it is locked.
    void Press() { g.sailButton->OnPointerClick({}); }
    // Frames until `done` holds; the number run, or -1 after `limit`.
    int StepUntil(const std::function<bool()>& done, int limit) {
        for (int f = 0; f < limit; ++f) {
            if (done()) return f;
            g.Step();
        }
        return done() ? limit : -1;
    }
    // The player walks north with the joystick until the sail menu opens (the boarding zone
    // sees it). False if it never does.
    bool WalkIntoTheBoardingZone() {
        return StepUntil(
                   [&] {
                       player().Movement(Vector2{0, 1});
                       return MenuOpen();
                   },
                   600) >= 0;
    }
    // Steers toward `target` with the joystick the way a player would, relative to the
    // ship's heading, and lets go where the ship would coast to it. False if it never gets
    // there. `eachFrame` runs after every frame of the way.
    bool SailToward(
        Vector3 target, const std::function<void()>& eachFrame = [] {}) {
        const ShipStats& stats = g.shipStats;
        for (int f = 0; f < 1200; ++f) {
            Vector3 to = target - ship().transform().position();
            to.y = 0;
            const float braking = ship().currSpeed() * ship().currSpeed() / (2 * stats.navAccel);
            if (Flat(to) <= braking + 0.5f) {
                player().Movement(Vector2{0, 0});
                return true;
            }
            Vector3 heading = ship().transform().forward();
            heading.y = 0;
            const float a = Math::SignedAngle(heading, to, Math::up) * Math::Deg2Rad;
            player().Movement(Vector2{std::sin(a), std::cos(a)});
            g.Step();
            eachFrame();
        }
        return false;
    }
    // Boards the player and the crew through the menu and waits until all stand on deck.
    bool BoardEveryone() {
        ship().ActiveMenu(true);
        Press();
        return StepUntil([&] { return AllIn(JumpingState::OnShip); }, 900) >= 0;
    }

    GameScene g;
    std::vector<LivingCharacter*> crew;
};

bool Contains(const std::vector<LivingCharacter*>& list, const LivingCharacter* c) {
    return std::find(list.begin(), list.end(), c) != list.end();
}

void ExpectNear(Vector3 a, Vector3 b, float tolerance, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// ---- boarding, sailing, landing ------------------------------------------------------------

TEST(ShipTest, ThePlayerAndThreeFightersBoardSailAndLandOnAnEnemyIsland) {
    AtSea w;
    Ship& ship = w.ship();
    Island& blue = w.blue();
    Island& red = w.red();
    ASSERT_EQ(blue.allyTroops().size(), 3u);
    ASSERT_FALSE(red.allyCharacters().empty()) << "Red is defended";
    int rolls = 0;
    ship.onRoll.AddListener([&] { ++rolls; });

    ASSERT_TRUE(w.WalkIntoTheBoardingZone());
    EXPECT_EQ(w.Label(), "On Board");
    w.Press();

    EXPECT_TRUE(ship.controlled());
    EXPECT_TRUE(w.g.miniMap->gameObject().activeSelf());
    EXPECT_FALSE(w.MenuOpen());
    EXPECT_EQ(ship._player(), &w.player());
    EXPECT_EQ(ship.chars(), w.crew);
    EXPECT_TRUE(w.AllIn(JumpingState::TillJump));
    EXPECT_TRUE(blue.allyCharacters().empty());
    EXPECT_TRUE(blue.allyTroops().empty());
    for (LivingCharacter* c : w.everyone()) {
        EXPECT_EQ(c->currIsland(), nullptr) << c->name();
        // Its jump point: 6 units from the ship, on the walking mesh.
        EXPECT_NEAR(Flat(c->agent()->destination() - ship.transform().position()), 6, 0.05f)
            << c->name();
    }

    ASSERT_GE(w.StepUntil([&] { return w.AllIn(JumpingState::OnShip); }, 900), 0);
    EXPECT_EQ(rolls, 4);
    const std::vector<Vector3> deck = ship.GetShipPoints(2, 2);
    ExpectNear(w.player().transform().localPosition, ship._playerPoint->localPosition, 1e-3f,
               "player on deck");
    for (std::size_t i = 0; i < w.crew.size(); ++i) {
        EXPECT_EQ(w.crew[i]->transform().parent(), &ship.transform());
        ExpectNear(w.crew[i]->transform().localPosition, deck[i], 1e-3f,
                   "crew " + std::to_string(i));
    }

    // Opened at sea (as a contact would), the menu is withdrawn once the ship leaves Blue's
    // landing zone; in Red's, landing is offered again.
    ship.MenuOn();
    ASSERT_TRUE(w.MenuOpen());
    bool withdrawn = false;
    const Vector3 redAt = red.transform().position();
    const Vector3 toBlue = Math::Normalized(blue.transform().position() - redAt);
    ASSERT_TRUE(w.SailToward(redAt + toBlue * 4.0f + Vector3{0, 0, 19}, [&] {
        if (!w.MenuOpen()) withdrawn = true;
    }));
    EXPECT_TRUE(withdrawn);
    ASSERT_TRUE(w.MenuOpen());
    EXPECT_EQ(w.Label(), "Off Board");
    ASSERT_TRUE(w.g.sailButton->IsInteractable()) << "the boarding press is 5 s ago";
    ASSERT_GT(ship.currSpeed(), 0) << "landing while still moving";
    const Vector3 stoppedAt = ship.transform().position();
    w.Press();

    // Everybody is in the air and already listed on Red's island as its enemies.
    EXPECT_FALSE(ship.controlled());
    EXPECT_FALSE(w.g.miniMap->gameObject().activeSelf());
    EXPECT_FALSE(w.MenuOpen());
    EXPECT_TRUE(ship.chars().empty());
    EXPECT_EQ(ship._player(), nullptr);
    EXPECT_EQ(w.player().ship(), nullptr);
    EXPECT_EQ(rolls, 5);
    EXPECT_TRUE(w.AllIn(JumpingState::Jumping));
    EXPECT_TRUE(Contains(red.enemyCharacters(), &w.player()));
    for (LivingCharacter* c : w.crew) EXPECT_TRUE(Contains(red.enemyTroops(), c)) << c->name();
    for (LivingCharacter* c : w.everyone()) {
        EXPECT_EQ(c->currIsland(), &red);
        EXPECT_EQ(c->transform().parent(), &red.transform());
    }

    w.g.Step(10);
    ExpectNear(ship.transform().position(), stoppedAt, 1e-3f, "the ship stops at once");
    ASSERT_GE(w.StepUntil([&] { return w.AllIn(JumpingState::None); }, 120), 0);
    const Vector3 r = red.transform().position();
    for (LivingCharacter* c : w.everyone()) {
        const Vector3 at = c->transform().position();
        EXPECT_TRUE(c->agent()->enabled()) << c->name();
        EXPECT_TRUE(c->agent()->isOnNavMesh()) << c->name();
        EXPECT_LE(std::abs(at.x - r.x), 15) << c->name() << " stands on Red's ground";
        EXPECT_LE(std::abs(at.z - r.z), 15) << c->name() << " stands on Red's ground";
    }
    EXPECT_EQ(red.enemyCharacters().size(), 1u);
    EXPECT_EQ(red.enemyTroops().size(), 3u);
}

TEST(ShipTest, WithoutCrewThePlayerTakesTheOnlyJumpPointAndNoGridIsBuilt) {
    AtSea w(0);
    Ship& ship = w.ship();
    const Vector3 expected = w.blue().GetPointsOnCircle({w.player().transform().position()},
                                                        ship.transform().position(), false, 6)[0];
    ship.ActiveMenu(true);
    w.Press();
    EXPECT_TRUE(ship.chars().empty());
    ExpectNear(w.player().agent()->destination(), expected, 1e-3f, "the player's jump point");
    ASSERT_GE(w.StepUntil([&] { return w.player()._jumpState == JumpingState::OnShip; }, 900), 0);
    ExpectNear(w.player().transform().localPosition, ship._playerPoint->localPosition, 1e-3f,
               "on deck");
}

// A conquest appends the attackers' leaders to the island's own and turns them to its side:
// another leader of the player's side can head the list the player is taken from, on an
// island of the ship's team and on one of another team alike. The player boards with the
// fighters all the same; the other leader stays ashore.
TEST(ShipTest, ThePlayerBoardsWhereverItStandsAmongItsSidesLeaders) {
    for (const bool owned : {true, false}) {
        SCOPED_TRACE(owned ? "an island of the ship's team" : "an island of another team");
        AtSea w(2);
        Island& blue = w.blue();
        Island& red = w.red();
        LivingPlayer& player = w.player();
        Island& island = owned ? blue : red;
        // Red's ship turned Blue stands for Blue's ship lying at an island Blue does not hold.
        Ship& ship = owned ? w.ship() : *red._ship();
        if (!owned) ship.ChangeTeam(TeamType::Blue);
        blue.RemoveTroop(player);
        LivingCharacter& leader = *blue._market()->SpawnPlFighter(&blue.transform(), false);
        if (owned) {
            blue.AddTroop(player);
        } else {
            w.g.Land(leader, blue, red);
            w.g.Land(player, blue, red);
            for (LivingCharacter* c : w.crew) w.g.Land(*c, blue, red);
        }
        const auto& leaders = owned ? island.allyCharacters() : island.enemyCharacters();
        ASSERT_EQ(leaders, (std::vector<LivingCharacter*>{&leader, &player}));

        ship.ActiveMenu(true);
        w.Press();
        EXPECT_TRUE(ship.controlled());
        EXPECT_EQ(ship._player(), &player);
        EXPECT_EQ(player.ship(), &ship);
        EXPECT_EQ(ship.chars(), w.crew);
        EXPECT_TRUE(w.AllIn(JumpingState::TillJump));
        EXPECT_EQ(leader._jumpState, JumpingState::None);
        EXPECT_EQ(leaders, (std::vector<LivingCharacter*>{&leader}));
    }
}

// Only the fighters of the ship's team board: not another team's attackers on the same
// island, nor those that a hand-over has just listed on the player's side and that still
// wear their old team for its 3 seconds.
TEST(ShipTest, FightersOfOtherTeamsStayAshore) {
    for (const bool handedOver : {false, true}) {
        SCOPED_TRACE(handedOver ? "a hand-over to Blue under way" : "Blue attacks with Yellow");
        AtSea w(2);
        Island& blue = w.blue();
        Island& red = w.red();
        // Red's ship turned Blue stands for Blue's ship lying at Red's island.
        Ship& ship = *red._ship();
        ship.ChangeTeam(TeamType::Blue);
        w.g.Land(w.player(), blue, red);
        for (LivingCharacter* c : w.crew) w.g.Land(*c, blue, red);
        LivingCharacter& yellow = *blue._market()->SpawnFighter(blue._fighterParent, false);
        blue.RemoveTroop(yellow);
        yellow.ChangeTeam(TeamType::Yellow);
        red.AddTroop(yellow);
        if (handedOver) {
            for (const auto* list : {&red.allyTroops(), &red.allyCharacters()}) {
                const auto defenders = *list;
                for (LivingCharacter* c : defenders) {
                    red.RemoveTroop(*c);
                    c->DestroyPoolObject();
                }
            }
            ASSERT_EQ(red.team, TeamType::Blue);
            ASSERT_TRUE(Contains(red.allyTroops(), &yellow));
        }

        ship.ActiveMenu(true);
        w.Press();
        EXPECT_EQ(ship._player(), &w.player());
        EXPECT_EQ(ship.chars(), w.crew);
        EXPECT_EQ(yellow._jumpState, JumpingState::None);
        EXPECT_EQ(handedOver ? red.allyTroops() : red.enemyTroops(),
                  (std::vector<LivingCharacter*>{&yellow}));
    }
}

// ---- the crew grid ----------------------------------------------------------------------------

TEST(ShipTest, TheCrewGridSqueezesItsRowsWhenItOutgrowsTheStandardOne) {
    AtSea w(0);
    const Ship& ship = w.ship();
    const Vector3 c = ship.sailorsCentre->localPosition;
    struct Case {
        int crew;
        int rows;
        float spacing;
    };
    // The standard grid holds 6 x 2 = 12; 12 crew ask for 7 rows (14 cells), 15 for 8.
    for (const Case k :
         {Case{5, 3, 0.7f}, Case{10, 6, 0.7f}, Case{12, 7, 0.7f}, Case{15, 8, 0.525f}}) {
        const int rows = k.crew / 2 + 1;
        ASSERT_EQ(rows, k.rows);
        const std::vector<Vector3> deck = ship.GetShipPoints(rows, 2);
        ASSERT_EQ(deck.size(), static_cast<std::size_t>(rows * 2)) << k.crew;
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < 2; ++i) {
                const Vector3 p = deck[static_cast<std::size_t>(j * 2 + i)];
                EXPECT_NEAR(p.x, c.x + (i == 0 ? -0.35f : 0.35f), 1e-5f) << k.crew;
                EXPECT_NEAR(p.y, c.y, 1e-5f) << k.crew;
                EXPECT_NEAR(p.z, c.z - 2.1f + k.spacing * (static_cast<float>(j) + 0.5f), 1e-5f)
                    << k.crew << " row " << j;
            }
    }
    // The example of five: x = cx -/+ 0.35, z = cz - 1.75, - 1.05, - 0.35.
    const std::vector<Vector3> five = ship.GetShipPoints(3, 2);
    EXPECT_NEAR(five[4].z, c.z - 0.35f, 1e-5f);
    EXPECT_NEAR(five[0].z, c.z - 1.75f, 1e-5f);
}

// ---- steering ---------------------------------------------------------------------------------

// A Blue ship given the helm without anybody aboard, steered with ship-relative input.
class Steering : public ::testing::Test {
protected:
    Steering() : w(0) { ship().ControlledShip(true); }
    Ship& ship() { return w.ship(); }
    float Yaw() { return Math::SignedAngle(Math::forward, ship().transform().forward(), Math::up); }
    void Hold(Vector3 input, int frames) {
        for (int f = 0; f < frames; ++f) {
            ship().Movement(input);
            w.g.Step();
        }
    }
    AtSea w;
};

TEST_F(Steering, TheShipSpeedsUpAndTurnsFasterUpToItsLimits) {
    const Vector3 start = ship().transform().position();
    Hold({0, 0, 1}, 30);  // half a second
    EXPECT_NEAR(ship().currSpeed(), 2.5f, 1e-3f);
    EXPECT_NEAR(ship().currLerp(), 30, 1e-3f);
    Hold({0, 0, 1}, 30);
    EXPECT_NEAR(ship().currSpeed(), 5, 1e-3f);
    EXPECT_NEAR(ship().currLerp(), 40, 1e-6f) << "turn rate capped at navRSpeed";
    // Straight up keeps the course: every frame moved currSpeed * dt along +z.
    const Vector3 moved = ship().transform().position() - start;
    EXPECT_NEAR(moved.x, 0, 1e-3f);
    EXPECT_NEAR(moved.z, 5.0f / 3600 * (60 * 61 / 2), 0.05f);
    EXPECT_NEAR(Yaw(), 0, 1e-3f);
    Hold({0, 0, 1}, 90);
    EXPECT_NEAR(ship().currSpeed(), 10, 1e-6f) << "capped at navSpeed";
}

TEST_F(Steering, LettingGoSlowsTheShipToAStopOnItsHeading) {
    Hold({1, 0, 0}, 6);
    Hold({0, 0, 1}, 120);
    ASSERT_NEAR(ship().currSpeed(), 10, 1e-6f);
    const float heading = Yaw();
    ship().Movement({0, 0, 0});
    EXPECT_EQ(ship().steering(), (Vector3{0, 0, 0}));
    w.g.Step(40);
    EXPECT_NEAR(ship().currLerp(), 0, 1e-6f) << "decays at navRAccel";
    w.g.Step(20);
    EXPECT_NEAR(ship().currSpeed(), 5, 1e-3f) << "slows by navAccel per second";
    EXPECT_NEAR(Yaw(), heading, 1e-3f);
    w.g.Step(61);
    EXPECT_EQ(ship().currSpeed(), 0);
    const Vector3 at = ship().transform().position();
    w.g.Step(30);
    ExpectNear(ship().transform().position(), at, 1e-4f, "stopped");
    EXPECT_NEAR(Yaw(), heading, 1e-3f);
}

TEST_F(Steering, TheJoystickSteersRelativeToTheShipsOwnHeading) {
    // The ship faces +z: right on the joystick is the ship's right.
    ship().Movement({1, 0, 0});
    ExpectNear(ship().steering(), {1, 0, 0}, 1e-5f, "right of +z");
    // Holding it keeps turning, for the target heading turns with the ship: the turn adds up
    // past half a circle.
    float turned = 0;
    for (int f = 0; f < 30; ++f) {
        const float before = Yaw();
        Hold({1, 0, 0}, 1);
        const float step = Math::DeltaAngle(before, Yaw());
        EXPECT_GE(step, 0) << "frame " << f << " turns right";
        turned += step;
    }
    EXPECT_GT(turned, 180);
    // Straight up keeps whatever course it has now.
    const float course = Yaw();
    ship().Movement({0, 0, 1});
    ExpectNear(ship().steering(), ship().transform().forward(), 1e-4f, "up keeps the course");
    Hold({0, 0, 1}, 30);
    EXPECT_NEAR(Math::DeltaAngle(course, Yaw()), 0, 0.5f);
    // Left turns the other way.
    Hold({-1, 0, 0}, 1);
    EXPECT_LT(Math::DeltaAngle(course, Yaw()), -5);
}

TEST_F(Steering, AShipNobodyControlsNeitherMovesNorForgetsItsSpeed) {
    Hold({0, 0, 1}, 60);
    const float speed = ship().currSpeed();
    ship().ControlledShip(false);
    const Vector3 at = ship().transform().position();
    Hold({0, 0, 1}, 30);
    ExpectNear(ship().transform().position(), at, 1e-4f, "docked");
    EXPECT_EQ(ship().currSpeed(), speed);
}

// ---- the sail menu ----------------------------------------------------------------------------

TEST(ShipTest, TheSailButtonIsLockedForFiveSecondsAfterEveryPress) {
    AtSea w(0);
    w.ship().ActiveMenu(true);
    w.g.haptics.pulses.clear();
    w.Press();
    EXPECT_EQ(w.g.haptics.pulses, (std::vector<int>{4, 4})) << "the lock and the press";
    EXPECT_FALSE(w.group().interactable);
    EXPECT_FLOAT_EQ(w.group().alpha, 0.8f);

    // The menu open again (as it is at sea), a second press within 5 s is impossible.
    w.ship().ActiveMenu(true);
    EXPECT_FALSE(w.g.sailButton->IsInteractable());
    w.Press();
    EXPECT_TRUE(w.ship().controlled()) << "the second press did not land";
    EXPECT_EQ(w.g.haptics.pulses.size(), 2u);

    w.g.Step(294);  // 4.9 s
    EXPECT_FALSE(w.group().interactable);
    w.g.Step(7);
    EXPECT_TRUE(w.group().interactable);
    EXPECT_FLOAT_EQ(w.group().alpha, 1);
    EXPECT_TRUE(w.g.sailButton->IsInteractable());
    EXPECT_EQ(w.g.haptics.pulses, (std::vector<int>{4, 4, 4}));
}

// The one button is locked by a routine of the ship that was pressed; a ship hidden or removed
// runs none, and its lock ends at once instead of never.
TEST(ShipTest, ALockEndsWhenTheShipHoldingItIsHiddenOrRemoved) {
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "removed" : "hidden");
        AtSea w(0);
        Ship& ship = *w.red()._ship();
        ship.Sail();
        w.g.Step(60);
        ASSERT_FALSE(w.group().interactable);
        if (removed)
            w.g.scene.Destroy(ship.gameObject());
        else
            ship.gameObject().SetActive(false);
        w.g.Step();
        EXPECT_TRUE(w.group().interactable);
        EXPECT_FLOAT_EQ(w.group().alpha, 1);
        w.g.Step(300);
        EXPECT_TRUE(w.group().interactable);
    }
}

// Presses of two ships in a row (the menu's ship changed in between): the button stays
// locked for the whole delay after the later one, not only after the first.
TEST(ShipTest, TheLaterOfTwoLocksHoldsTheButtonForItsWholeDelay) {
    AtSea w(0);
    Ship& red = *w.red()._ship();
    red.Sail();
    w.g.Step(120);  // 2 s
    w.ship().Sail();
    w.g.Step(240);  // 6 s: past the first lock's end
    EXPECT_FALSE(w.group().interactable);
    w.g.Step(61);
    EXPECT_TRUE(w.group().interactable);
    EXPECT_FLOAT_EQ(w.group().alpha, 1);
}

TEST(ShipTest, TheMenuOpensOnlyForBluesShipsAndReadsWhatThePressWouldDo) {
    AtSea w(0);
    ShipMenu& menu = *w.g.shipMenu;
    // Another team's ship, and no ship at all, never open it.
    w.red()._ship()->ActiveMenu(true);
    menu.UpdateMenu(true, nullptr);
    EXPECT_FALSE(w.MenuOpen());
    EXPECT_EQ(menu.ship(), nullptr);
    menu.Sail();  // nothing has opened it: nothing happens
    EXPECT_FALSE(w.ship().controlled());

    // Walking into the boarding zone and out again.
    ASSERT_TRUE(w.WalkIntoTheBoardingZone());
    EXPECT_EQ(menu.ship(), &w.ship());
    EXPECT_EQ(w.Label(), "On Board");
    ASSERT_GE(w.StepUntil(
                  [&] {
                      w.player().Movement(Vector2{0, -1});
                      return !w.MenuOpen();
                  },
                  600),
              0);

    // Sailing, the same button lands.
    w.ship().ActiveMenu(true);
    w.Press();
    w.ship().ActiveMenu(true);
    EXPECT_EQ(w.Label(), "Off Board");
}

TEST(ShipTest, ContactsAtSeaOpenAndCloseTheMenuOnlyWhileTheShipIsSteered) {
    AtSea w(0);
    Ship& ship = w.ship();
    ship.MenuOn();
    EXPECT_FALSE(w.MenuOpen()) << "docked";
    ship.ControlledShip(true);
    ship.MenuOn();
    EXPECT_TRUE(w.MenuOpen());
    EXPECT_EQ(w.Label(), "Off Board");
    ship.MenuOff();
    EXPECT_FALSE(w.MenuOpen());
    ship.ControlledShip(false);
    ship.ActiveMenu(true);
    ship.MenuOff();
    EXPECT_TRUE(w.MenuOpen()) << "only while controlled";
}

// ---- presses that do nothing but lock ---------------------------------------------------------

TEST(ShipTest, PressesWithNobodyToCarryOrNowhereToGoOnlyLockTheButton) {
    struct Case {
        const char* what;
        std::vector<Vector3> islands;
        bool red;    // Red's ship: Red's island has no player character
        bool atSea;  // controlled, nobody aboard
    };
    for (const Case& c :
         {Case{"no player of the ship's side", {{0, 0, 0}, {60, 0, 0}}, true, false},
          Case{"landing with no player aboard", {{0, 0, 0}, {60, 0, 0}}, false, true},
          Case{"a single island", {{0, 0, 0}}, false, false}}) {
        SCOPED_TRACE(c.what);
        AtSea w(1, c.islands);
        Ship& ship = c.red ? *w.red()._ship() : w.ship();
        if (c.atSea) ship.ControlledShip(true);
        const std::size_t troops = w.blue().allyTroops().size();
        w.g.log.entries.clear();
        ship.Sail();
        EXPECT_FALSE(w.group().interactable);
        EXPECT_EQ(ship.controlled(), c.atSea);
        EXPECT_EQ(w.player()._jumpState, JumpingState::None);
        EXPECT_EQ(w.blue().allyTroops().size(), troops);
        EXPECT_FALSE(w.g.miniMap->gameObject().activeSelf());
        EXPECT_EQ(w.g.log.Count(LogSink::Level::Error), 0) << w.g.log.entries.back().text;
    }
}

TEST(ShipTest, AShipWithoutItsDeckMarkersOrStatsSaysSoAndTakesNobody) {
    AtSea w(1);
    Ship& ship = w.ship();
    ship.sailorsCentre = nullptr;
    ship.Sail();
    EXPECT_TRUE(w.g.log.Contains(LogSink::Level::Error, "`sailorsCentre` is not set"));
    EXPECT_EQ(w.player()._jumpState, JumpingState::None);
    EXPECT_FALSE(ship.controlled());
    ship._stats = nullptr;
    ship.Sail();
    EXPECT_TRUE(w.g.log.Contains(LogSink::Level::Error, "has no `_stats` (ShipStats)"));
}

// On how many of the archipelago's lists `c` stands.
int Listings(IslandGenerator& archipelago, const LivingCharacter* c) {
    int n = 0;
    for (Island* island : archipelago.islands())
        for (const auto* list : {&island->allyCharacters(), &island->enemyCharacters(),
                                 &island->allyTroops(), &island->enemyTroops()})
            n += static_cast<int>(std::count(list->begin(), list->end(), c));
    return n;
}

// Landing ordered while one of them still walks to the ship (it never gets there: a crew
// member, or the player) and a crew member is in the air onto the deck: the walker stays on
// its island, the jumper lands with the rest once it stands on deck, and nobody is left
// aboard, unlisted.
TEST(ShipTest, ALandingOrderedBeforeEveryoneIsAboardStrandsNobody) {
    for (const bool playerWalks : {false, true}) {
        SCOPED_TRACE(playerWalks ? "the player still walks" : "a fighter still walks");
        AtSea w(3);
        Ship& ship = w.ship();
        LivingCharacter& walker =
            playerWalks ? static_cast<LivingCharacter&>(w.player()) : *w.crew[2];
        LivingCharacter& jumper = *w.crew[1];
        const float speed = walker.agent()->speed;
        walker.agent()->speed = 0;
        ship.ActiveMenu(true);
        w.Press();
        ASSERT_GE(w.StepUntil([&] { return jumper._jumpState == JumpingState::Jumping; }, 900), 0);
        ASSERT_EQ(walker._jumpState, JumpingState::TillJump);
        ship.Sail();  // the landing, at the island it lies at

        EXPECT_EQ(walker._jumpState, JumpingState::None);
        EXPECT_EQ(walker.currIsland(), &w.blue());
        EXPECT_FALSE(ship.controlled());
        EXPECT_FALSE(w.g.miniMap->gameObject().activeSelf());
        w.g.Step(120);
        for (LivingCharacter* c : w.everyone()) {
            SCOPED_TRACE(c->name());
            EXPECT_EQ(c->_jumpState, JumpingState::None);
            EXPECT_EQ(c->currIsland(), &w.blue());
            EXPECT_EQ(Listings(w.archipelago(), c), 1);
            EXPECT_FALSE(c->transform().IsChildOf(ship.transform()));
        }
        EXPECT_TRUE(ship.chars().empty());
        EXPECT_EQ(ship._player(), nullptr);
        EXPECT_EQ(w.player().ship(), nullptr);
        EXPECT_FALSE(ship.controlled());
        EXPECT_EQ(w.g.fighterCounter->counts[0], 4) << "the player and three fighters, once each";
        // The player walks where the joystick sends it.
        w.player().agent()->speed = playerWalks ? speed : w.player().agent()->speed;
        const Vector3 from = w.player().transform().position();
        for (int f = 0; f < 30; ++f) {
            w.player().Movement(Vector2{-1, 0});
            w.g.Step();
        }
        EXPECT_GT(Flat(w.player().transform().position() - from), 1);
    }
}

// A crew member left behind takes off from the home shore only once the ship lies at the
// other island, and the landing is ordered while it is still in the air over the sea: it
// lands from the deck it reaches, onto the island's ground, not from where it was in the air.
TEST(ShipTest, ALateJumperLandsFromTheDeckNotFromMidAir) {
    AtSea w(2);
    Ship& ship = w.ship();
    Island& red = w.red();
    LivingCharacter& late = *w.crew[1];
    const float speed = late.agent()->speed;
    late.agent()->speed = 0;
    ship.ActiveMenu(true);
    w.Press();
    ASSERT_GE(w.StepUntil(
                  [&] {
                      return w.player()._jumpState == JumpingState::OnShip &&
                             w.crew[0]->_jumpState == JumpingState::OnShip;
                  },
                  900),
              0);
    const Vector3 redAt = red.transform().position();
    const Vector3 toBlue = Math::Normalized(w.blue().transform().position() - redAt);
    ASSERT_TRUE(w.SailToward(redAt + toBlue * 4.0f + Vector3{0, 0, 19}));
    w.g.Step(60);  // coasted to a stop
    late.agent()->speed = speed;
    ASSERT_GE(w.StepUntil([&] { return late._jumpState == JumpingState::Jumping; }, 900), 0);
    w.g.Step(20);  // a third of the way across
    ASSERT_EQ(late._jumpState, JumpingState::Jumping);
    ASSERT_GT(Flat(late.transform().position() - ship.transform().position()), 20)
        << "it is over the sea, far from the deck";
    ship.Sail();

    ASSERT_GE(w.StepUntil([&] { return w.AllIn(JumpingState::None); }, 300), 0);
    for (LivingCharacter* c : w.everyone()) {
        SCOPED_TRACE(c->name());
        const Vector3 at = c->transform().position();
        EXPECT_EQ(c->currIsland(), &red);
        EXPECT_EQ(Listings(w.archipelago(), c), 1);
        EXPECT_TRUE(c->agent()->enabled());
        EXPECT_TRUE(c->agent()->isOnNavMesh());
        EXPECT_LE(std::abs(at.x - redAt.x), 15) << "stands on Red's ground";
        EXPECT_LE(std::abs(at.z - redAt.z), 15) << "stands on Red's ground";
    }
    EXPECT_TRUE(ship.chars().empty());
    EXPECT_EQ(ship._player(), nullptr);
}

// The ship goes down while the crew is on its way: whoever still walks to it or is in the
// air onto it walks on the island again, and the player can be steered.
TEST(ShipTest, ASinkingShipSendsThoseOnTheirWayBackToTheirIsland) {
    AtSea w(2);
    w.g.shipStats.jumpTime = 10;  // still in the air when the ship is gone
    Ship& ship = w.ship();
    LivingCharacter& walker = *w.crew[1];
    walker.agent()->speed = 0;
    ship.ActiveMenu(true);
    w.Press();
    ASSERT_GE(w.StepUntil([&] { return w.crew[0]->_jumpState == JumpingState::Jumping; }, 900), 0);
    const Handle<Ship> afloat = &ship;
    ship.Sink();
    w.g.Step(182);
    ASSERT_FALSE(afloat);
    for (LivingCharacter* c : w.everyone()) {
        SCOPED_TRACE(c->name());
        EXPECT_FALSE(c->destroyed());
        EXPECT_EQ(c->_jumpState, JumpingState::None);
        EXPECT_EQ(c->currIsland(), &w.blue());
        EXPECT_EQ(Listings(w.archipelago(), c), 1);
        EXPECT_TRUE(c->agent()->enabled());
    }
    EXPECT_FALSE(w.g.miniMap->gameObject().activeSelf());
    const Vector3 from = w.player().transform().position();
    for (int f = 0; f < 30; ++f) {
        w.player().Movement(Vector2{1, 0});
        w.g.Step();
    }
    EXPECT_GT(Flat(w.player().transform().position() - from), 1) << "the joystick walks it";
    EXPECT_EQ(std::count(w.g.events.begin(), w.g.events.end(), "lose"), 0);
}

// The island falls while the army boards its ship: those walking to the ship and those in
// the air onto its deck have left the island and keep their team. (A hand-over used to turn
// them to the conqueror's, and the player, turned Red, no longer opened Blue's menus.)
TEST(ShipTest, AConquestWhileTheArmyBoardsLeavesEveryBoarderItsTeam) {
    AtSea w(2);
    w.g.shipStats.jumpTime = 10;  // still in the air when the island has changed hands
    Ship& ship = w.ship();
    Island& blue = w.blue();
    LivingCharacter& walker = *w.crew[1];
    walker.agent()->speed = 0;
    ship.ActiveMenu(true);
    w.Press();
    ASSERT_GE(w.StepUntil(
                  [&] {
                      return w.player()._jumpState == JumpingState::Jumping &&
                             w.crew[0]->_jumpState == JumpingState::Jumping;
                  },
                  900),
              0);
    LivingCharacter& attacker = *w.red()._market()->SpawnFighter(w.red()._fighterParent, false);
    w.g.Land(attacker, w.red(), blue);
    ASSERT_EQ(blue.team, TeamType::Red) << "nobody defends Blue's island";
    w.g.Step(182);  // the hand-over's second step is over

    ASSERT_EQ(blue._market()->team, TeamType::Red);
    EXPECT_EQ(walker._jumpState, JumpingState::TillJump);
    for (LivingCharacter* c : w.everyone()) {
        SCOPED_TRACE(c->name());
        EXPECT_EQ(c->team, TeamType::Blue);
    }
}

// ---- sinking ----------------------------------------------------------------------------------

TEST(ShipTest, ASinkingShipTakesItsCrewBackToThePoolsAndThePlayerIsLost) {
    AtSea w(2);
    ASSERT_TRUE(w.BoardEveryone());
    const Handle<Ship> ship = &w.ship();
    Transform* pool = w.g.pooler->_poolObjectsParent;
    ship->Sink();
    w.g.Step(178);
    ASSERT_TRUE(ship);
    EXPECT_TRUE(w.AllIn(JumpingState::OnShip));
    w.g.Step(3);
    EXPECT_FALSE(ship);
    for (LivingCharacter* c : w.everyone()) {
        EXPECT_TRUE(c->destroyed()) << c->name();
        EXPECT_EQ(c->transform().parent(), pool) << c->name() << " went back to its pool";
    }
    EXPECT_FALSE(w.g.miniMap->gameObject().activeSelf());
    w.g.Step();
    EXPECT_EQ(std::count(w.g.events.begin(), w.g.events.end(), "lose"), 1);
}

TEST(ShipTest, ASinkingShipUnlocksTheButtonItLocked) {
    AtSea w(0);
    Ship& red = *w.red()._ship();
    red.Sail();
    ASSERT_FALSE(w.group().interactable);
    red.Sink();
    w.g.Step(182);  // 3 s: the lock had 2 s to go
    EXPECT_TRUE(w.group().interactable);
    EXPECT_FLOAT_EQ(w.group().alpha, 1);
}

}  // namespace
