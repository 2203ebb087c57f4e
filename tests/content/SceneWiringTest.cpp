// The scene's connections at work in the game's own scene: the walk-in zones, the menus'
// buttons clicked through the pointer, the ledger's listeners, the characters' resets, the
// ship's zones and roll, the screens' buttons and the analytics forwarding.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "ai/State.h"
#include "ai/StateController.h"
#include "content/GameWorld.h"
#include "content/scene/ShipRoll.h"
#include "economy/GlobalStorage.h"
#include "economy/Market.h"
#include "economy/MarketMenu.h"
#include "economy/Ship.h"
#include "economy/ShipMenu.h"
#include "entities/LivingCharacter.h"
#include "entities/LivingPlayer.h"
#include "entities/Storage.h"
#include "flow/GameManager.h"
#include "flow/Level.h"
#include "flow/NumberDisplay.h"
#include "flow/UIManager.h"
#include "host/math/Math.h"
#include "host/nav/NavMesh.h"
#include "host/nav/NavMeshAgent.h"
#include "host/physics/SphereCollider.h"
#include "host/scene/GameObject.h"
#include "host/ui/Button.h"
#include "host/ui/ButtonGroup.h"
#include "host/ui/EventSystem.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "presentation/MiniMap.h"
#include "presentation/ObjectPooler.h"
#include "presentation/Triggerer.h"
#include "world/Building.h"
#include "world/Island.h"

namespace {

// Down and up on the middle of a widget, through the event system, as a finger would.
void Click(GameWorld& w, Component& widget) {
    RectTransform* rect = widget.GetComponent<RectTransform>();
    ASSERT_NE(rect, nullptr) << widget.name();
    const Vector2 at = rect->screenRect().center();
    ASSERT_EQ(w.systems.events().HitTest(at), &widget.gameObject())
        << widget.name() << " is covered at (" << at.x << ", " << at.y << ")";
    w.systems.events().PointerDown(at);
    w.Step();
    w.systems.events().PointerUp(at);
    w.Step();
}

// Puts the player where it can stand nearest `point`, as if it had walked there.
void WalkTo(GameWorld& w, Vector3 point) {
    const std::optional<Vector3> ground = NavMesh::SamplePosition(point, 15);
    ASSERT_TRUE(ground) << "no ground near (" << point.x << ", " << point.z << ")";
    ASSERT_TRUE(w.player()->agent()->Warp(*ground));
    w.Step(2);  // the next physics phase sees the body there
}

// `n` fighters bought at the home market with the gold they cost.
void BuyFighters(GameWorld& w, int n) {
    Market& market = *w.islands()[0]->_market();
    w.parts.ledger->resourses[0][1] = w.content.tuning.prices.fighterPrice * n;
    market.ShowMenu(true);
    for (int i = 0; i < n; ++i) w.parts.buyButtons[0]->onClick();
    market.ShowMenu(false);
}

bool All(const std::vector<LivingCharacter*>& crew, JumpingState state) {
    for (const LivingCharacter* c : crew)
        if (c->_jumpState != state) return false;
    return true;
}

TEST(SceneWiringTest, ThePlayerSailsWithItsArmyToTheOtherIslandAndLandsThere) {
    GameWorld w;
    w.Load();
    w.Step();
    Island& home = *w.islands()[0];
    Island& away = *w.islands()[1];
    Ship* ship = home._ship();
    ASSERT_NE(ship, nullptr) << "level 1 gives every island a ship";
    LivingPlayer& player = *w.player();
    ShipMenu& menu = *w.parts.shipMenu;
    BuyFighters(w, 3);
    w.Step();

    // The boarding zone reaches the shore: walking up to the ship offers the boarding.
    EXPECT_FALSE(menu.gameObject().activeSelf());
    WalkTo(w, ship->transform().position());
    ASSERT_TRUE(menu.gameObject().activeSelf()) << "the boarding zone did not open the sail menu";
    EXPECT_EQ(menu.sailText->text, "On Board");
    Click(w, *w.parts.sailButton);
    const std::vector<LivingCharacter*> crew = ship->chars();
    ASSERT_EQ(crew.size(), 3u) << "the fighters follow the player aboard";
    ASSERT_TRUE(w.RunUntil(
        [&] {
            return player._jumpState == JumpingState::OnShip && All(crew, JumpingState::OnShip);
        },
        15))
        << "not everybody came to stand on deck";
    EXPECT_FALSE(menu.gameObject().activeSelf()) << "boarding closes the menu";
    EXPECT_TRUE(w.parts.miniMap->gameObject().activeSelf()) << "the map shows while sailing";

    // The joystick: held and pushed up the screen, the ship keeps its course, which points
    // at the other island; touching that island's landing zone offers the landing.
    const Vector2 touch{200, 700};
    w.systems.events().PointerDown(touch);
    w.Step();
    w.systems.events().PointerMove(touch + Vector2{0, 150});
    const bool offered = w.RunUntil(
        [&] { return menu.gameObject().activeSelf() && menu.sailText->text == "Off Board"; }, 30);
    w.systems.events().PointerUp(touch + Vector2{0, 150});
    w.Step();
    ASSERT_TRUE(offered) << "the ship sailed without touching a landing zone; it is at ("
                         << ship->transform().position().x << ", " << ship->transform().position().z
                         << ")";
    // Wait for the sail button's lock from the boarding press to end.
    ASSERT_TRUE(w.RunUntil([&] { return menu._group->interactable; }, 10));
    Click(w, *w.parts.sailButton);
    ASSERT_TRUE(w.RunUntil(
        [&] { return player._jumpState == JumpingState::None && All(crew, JumpingState::None); },
        10))
        << "the landing never ended";
    EXPECT_EQ(player.currIsland(), &away);
    EXPECT_TRUE(player.agent()->isOnNavMesh()) << "the player stands on the island's ground";
    for (LivingCharacter* c : crew) {
        EXPECT_EQ(c->currIsland(), &away) << c->name();
        EXPECT_TRUE(c->agent()->isOnNavMesh()) << c->name() << " landed in the sea";
    }
    const Vector3 at = ship->transform().position();
    EXPECT_LT(Math::SqrMagnitude(at - away.transform().position()),
              Math::SqrMagnitude(at - home.transform().position()))
        << "the ship lies at the island it landed on";
    EXPECT_FALSE(w.parts.miniMap->gameObject().activeSelf());

    // Back at the ship, now lying off this island: the boarding is offered here too.
    w.RunSeconds(1);
    WalkTo(w, away.transform().position());
    WalkTo(w, ship->transform().position());
    EXPECT_TRUE(menu.gameObject().activeSelf()) << "the ship cannot be boarded where it landed";
    EXPECT_EQ(menu.sailText->text, "On Board");
    EXPECT_EQ(w.log.Count(LogSink::Level::Error), 0) << w.Errors();
}

// Boards the home ship with whoever follows the player, sails it straight ahead until the
// landing is offered and lands; a step that never comes fails the test.
void SailOverAndLand(GameWorld& w) {
    Ship* ship = w.islands()[0]->_ship();
    ShipMenu& menu = *w.parts.shipMenu;
    LivingPlayer& player = *w.player();
    WalkTo(w, ship->transform().position());
    ASSERT_TRUE(menu.gameObject().activeSelf());
    w.parts.sailButton->onClick();
    ASSERT_TRUE(w.RunUntil(
        [&] {
            return All(ship->chars(), JumpingState::OnShip) &&
                   player._jumpState == JumpingState::OnShip;
        },
        20));
    ASSERT_TRUE(w.RunUntil(
        [&] {
            player.Movement({0, 1});  // what the joystick sends, held straight up
            return menu.gameObject().activeSelf() && menu.sailText->text == "Off Board";
        },
        30));
    player.Movement({0, 0});
    ASSERT_TRUE(w.RunUntil([&] { return menu._group->interactable; }, 10));
    w.parts.sailButton->onClick();
}

TEST(SceneWiringTest, AnArmyLandedOnTheLastComputerIslandTakesItAndWinsTheGame) {
    GameWorld w;
    w.Load();
    w.Step();
    Island& away = *w.islands()[1];
    const int defenders = static_cast<int>(away.allyTroops().size() + away.allyCharacters().size());
    BuyFighters(w, defenders + 4);
    w.RunSeconds(2);
    ASSERT_NO_FATAL_FAILURE(SailOverAndLand(w));

    ASSERT_TRUE(w.RunUntil([&] { return !w.parts.game->gameOn(); }, 120))
        << "after two minutes " << away.allyTroops().size() << " defenders still stand";
    EXPECT_EQ(away.team, TeamType::Blue);
    EXPECT_TRUE(w.parts.screens[3]->activeSelf()) << "the win screen";
    EXPECT_EQ(w.analytics.reports.back(), 1.0);
    EXPECT_EQ(w.memoryStore.GetInt("load", -1), 0);
    w.RunSeconds(4);
    EXPECT_EQ(away._ship(), nullptr) << "Red's last island fell: its ship sank";
    EXPECT_EQ(w.log.Count(LogSink::Level::Error), 0) << w.Errors();
}

TEST(SceneWiringTest, OnlyTheShipsThePlayerCanBoardHaveBoardingZones) {
    GameWorld w;
    w.Load();
    w.Step();
    for (Island* island : w.islands()) {
        Ship* ship = island->_ship();
        ASSERT_NE(ship, nullptr);
        auto* zone = ship->_triggerer->GetComponent<SphereCollider>();
        EXPECT_EQ(zone->enabled(), ship->team == TeamType::Blue)
            << island->name() << ": another team's zone would offer the landing at sea";
    }
}

TEST(SceneWiringTest, TheMarketZoneOpensTheBuyMenuWhoseButtonsBuyAndGreyOut) {
    GameWorld w;
    w.Load();
    w.Step();
    Island& home = *w.islands()[0];
    Market& market = *home._market();
    MarketMenu& menu = *w.parts.marketMenu;
    GlobalStorage& ledger = *w.parts.ledger;
    EXPECT_EQ(w.parts.goldNumber->_text->text, "100") << "the starting gold is shown";
    EXPECT_EQ(w.parts.meatNumber->_text->text, std::to_string(ledger.resourses[0][0]));

    EXPECT_FALSE(menu.gameObject().activeSelf());
    WalkTo(w, market._triggerer->transform().position());
    ASSERT_TRUE(menu.gameObject().activeSelf()) << "walking into the zone opens the menu";
    EXPECT_EQ(menu.texts[0]->text, "50");
    EXPECT_EQ(menu.caller(), &market);

    Click(w, *w.parts.buyButtons[0]);
    EXPECT_EQ(ledger.resourses[0][1], 50);
    EXPECT_EQ(w.parts.goldNumber->_text->text, "50") << "the ledger's change reached the number";
    EXPECT_EQ(home.allyTroops().size(), 1u) << "a fighter came out of the market";
    EXPECT_TRUE(menu.groups[0]->interactable);
    Click(w, *w.parts.buyButtons[0]);
    EXPECT_EQ(ledger.resourses[0][1], 0);
    for (ButtonGroup* g : menu.groups) {
        EXPECT_FALSE(g->interactable)
            << "with no gold left nothing is for sale: the ledger recoloured the menu";
        EXPECT_FLOAT_EQ(g->alpha, 0.6f);
    }
    Click(w, *w.parts.buyButtons[1]);  // greyed out: the click does nothing
    EXPECT_EQ(ledger.resourses[0][1], 0);
    EXPECT_TRUE(home.hunters().empty());

    WalkTo(w, home.transform().position());
    EXPECT_FALSE(menu.gameObject().activeSelf()) << "walking out closes it";
    EXPECT_EQ(w.log.Count(LogSink::Level::Error), 0) << w.Errors();
}

TEST(SceneWiringTest, WalkingIntoADepotEmptiesItIntoTheLedger) {
    GameWorld w;
    w.Load();
    w.Step();
    Island& home = *w.islands()[0];
    Storage* meat = nullptr;
    for (Storage* d : home.storages())
        if (d->_type == ResourceType::Meat) meat = d;
    ASSERT_NE(meat, nullptr);
    meat->Populate(12, nullptr);  // Blue's depots keep whole deliveries
    w.Step(60);                   // the icon lands and lays its layer
    ASSERT_EQ(meat->currValue(), 12);
    const int before = w.parts.ledger->resourses[0][0];

    WalkTo(w, meat->_triggerer->transform().position());
    EXPECT_EQ(meat->currValue(), 0);
    EXPECT_EQ(w.parts.ledger->resourses[0][0], before + 12);
    EXPECT_EQ(w.parts.meatNumber->_text->text, std::to_string(before + 12));
}

// A computer hunter of island 1, with its controller.
StateController& AHunter(GameWorld& w) {
    Island& island = *w.islands()[1];
    EXPECT_FALSE(island.hunters().empty());
    return *island.hunters().front()->GetComponent<StateController>();
}

TEST(SceneWiringTest, CharactersResetOnSpawnOnReuseAndOnDeath) {
    GameWorld w(GameWorld::AllAwake);  // island 1's hunters at work
    w.Load();
    w.RunSeconds(3);
    Island& island = *w.islands()[1];
    StateController& ai = AHunter(w);
    LivingCharacter& hunter = *ai._livingChacracter();
    ASSERT_NE(ai._startState(), nullptr);

    // Switched off and on with its island: back to work from the start, hunger kept.
    ai.state = nullptr;
    ai.currHunger = 42;
    island.EnableAI(false);
    island.EnableAI(true);
    EXPECT_EQ(ai.state, ai._startState());
    EXPECT_FLOAT_EQ(ai.currHunger, 42);

    // Death frees the deer it had marked at once.
    w.RunSeconds(1);
    ASSERT_TRUE(w.RunUntil([&] { return ai._target != nullptr; }, 5)) << "the hunter found no deer";
    Harvestable* deer = ai._target;
    ASSERT_TRUE(deer->isTargeted());
    hunter.Harvest(hunter.fullValue, nullptr);
    EXPECT_TRUE(hunter.destroyed());
    EXPECT_FALSE(deer->isTargeted()) << "its mark went with it";
    EXPECT_EQ(ai._target, nullptr);

    // Handed out again (the oldest idle hunter is the one that died last only when the pool
    // has no other; take it from the pool by name): full hunger, start state.
    ai.currHunger = 5;
    ai.state = nullptr;
    LivingCharacter* again = nullptr;
    for (int i = 0; i < 100 && again != &hunter; ++i)
        again = island._market()->SpawnHunter(island._workerParent, false);
    ASSERT_EQ(again, &hunter) << "the pool never handed the hunter out again";
    EXPECT_EQ(ai.state, ai._startState());
    EXPECT_FLOAT_EQ(ai.currHunger, ai.stats->maxHunger);
}

TEST(SceneWiringTest, WinScreensNextPlaysTheNextLevelAndLossScreensRestartTheSame) {
    GameWorld w;
    w.Load();
    w.Step();
    EXPECT_EQ(w.analytics.reports, (std::vector<double>{-1.0}));
    w.parts.game->Win();
    EXPECT_TRUE(w.parts.screens[3]->activeSelf());
    EXPECT_EQ(w.analytics.reports, (std::vector<double>{-1.0, 1.0})) << "the win is reported";
    Click(w, *w.parts.nextButton);
    w.Step();  // the reload asked for by Next happens at the end of a frame
    EXPECT_EQ(w.memoryStore.GetInt("_level", 0), 2);
    EXPECT_EQ(w.scene.loadCount(), 2);
    EXPECT_EQ(w.parts.levelText->text, "Level 2");
    EXPECT_EQ(w.level()->name(), w.content.levels[1].name);

    w.parts.game->Lose();
    EXPECT_TRUE(w.parts.screens[2]->activeSelf());
    Click(w, *w.parts.restartButton);
    w.Step();
    EXPECT_EQ(w.scene.loadCount(), 3);
    EXPECT_EQ(w.parts.levelText->text, "Level 2") << "a restart plays the same level";
    EXPECT_EQ(w.analytics.reports, (std::vector<double>{-1.0, 1.0, -1.0, 0.0, -1.0}));
    EXPECT_EQ(w.log.Count(LogSink::Level::Error), 0) << w.Errors();
}

TEST(SceneWiringTest, TheShipRollsWhenSomeoneLandsOnDeckAndBuildingsShakeWhenTheirIslandFalls) {
    GameWorld w;
    w.Load();
    w.Step();
    Ship& ship = *w.islands()[0]->_ship();
    ShipRoll& roll = *ship.GetComponent<ShipRoll>();
    ASSERT_NE(roll._hull, nullptr);
    ship.onRoll();
    w.Step(6);
    EXPECT_GT(Math::Angle(roll._hull->localRotation, Math::Identity()), 1.0f) << "heeled over";
    w.RunSeconds(1);
    EXPECT_LT(Math::Angle(roll._hull->localRotation, Math::Identity()), 0.01f) << "upright again";

    Island& island = *w.islands()[1];
    ASSERT_FALSE(island.buildings().empty());
    Building& building = *island.buildings().front();
    const Vector3 size = building._waubleTr->localScale;
    island.onTeamChange();
    w.Step(5);
    EXPECT_NE(building._waubleTr->localScale, size) << "shaking";
    w.RunSeconds(1);
    EXPECT_EQ(building._waubleTr->localScale, size) << "back to its size";
}

}  // namespace
