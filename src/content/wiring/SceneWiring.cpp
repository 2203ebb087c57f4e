/*
 * Connects the game's events to the objects that react to them. Once a function here has returned,
 * the signals call the captured objects directly and this class plays no further part. The
 * per-object functions copy the address of what they are given into each listener, while the
 * display function draws on a bundle of scene parts. A signal does not filter duplicates, so
 * wiring the same object twice would make its reactions happen twice per event.
 */
#include "content/wiring/SceneWiring.h"

#include "ai/StateController.h"
#include "content/scene/GameSceneParts.h"
#include "content/scene/ShipRoll.h"
#include "core/GameTime.h"
#include "economy/GlobalStorage.h"
#include "economy/Market.h"
#include "economy/MarketMenu.h"
#include "economy/Ship.h"
#include "economy/ShipMenu.h"
#include "entities/LivingEntity.h"
#include "entities/Storage.h"
#include "flow/BrannockScript.h"
#include "flow/DisplayParent.h"
#include "flow/GameManager.h"
#include "flow/NumberDisplay.h"
#include "flow/StrengthSlider.h"
#include "flow/UIManager.h"
#include "host/scene/GameObject.h"
#include "host/ui/Button.h"
#include "presentation/Triggerer.h"
#include "world/Building.h"
#include "world/Island.h"

// The token is the controller's, not the character's, because the controller is the object the
// listeners call.
void SceneWiring::Character(LivingEntity& c, StateController& ai) {
    StateController* a = &ai;
    c.onSpawn.AddListener(a->lifeToken(), [a] { a->ResetValues(); });
    c.onEntityReuse.AddListener(a->lifeToken(), [a] { a->ResetWithoutHunger(); });
    c.onDeath.AddListener(a->lifeToken(), [a] { a->ResetWithoutHunger(); });
}

// The leading :: picks the class, since inside SceneWiring the plain name means this function.
void SceneWiring::Market(::Market& m) {
    if (!m._triggerer) return;
    ::Market* market = &m;
    m._triggerer->onTriggerEnter.AddListener(m.lifeToken(), [market] { market->ShowMenu(true); });
    m._triggerer->onTriggerExit.AddListener(m.lifeToken(), [market] { market->ShowMenu(false); });
}

void SceneWiring::Depot(Storage& d) {
    if (!d._triggerer) return;
    Storage* depot = &d;
    d._triggerer->onTriggerEnter.AddListener(d.lifeToken(), [depot] { depot->HarvestOnGlobal(); });
}

void SceneWiring::Ship(::Ship& s, ShipRoll& r) {
    ::Ship* ship = &s;
    ShipRoll* roll = &r;
    if (s._triggerer) {
        s._triggerer->onTriggerEnter.AddListener(s.lifeToken(), [ship] { ship->ActiveMenu(true); });
        s._triggerer->onTriggerExit.AddListener(s.lifeToken(), [ship] { ship->ActiveMenu(false); });
    }
    // Here the token belongs to the roll, unlike the two above, so the connection ends with the
    // object that does the rolling.
    s.onRoll.AddListener(r.lifeToken(), [roll] { roll->Roll(); });
}

void SceneWiring::Buildings(Island& island) {
    // Covers the buildings found at this moment; one added to the island later would need a
    // listener of its own.
    for (Building* b : island.GetComponentsInChildren<Building>(true))
        island.onTeamChange.AddListener(b->lifeToken(), [b] { b->Wauble(); });
}

void SceneWiring::Hud(const GameSceneParts& p) {
    // The pointers are copied out so that the listeners hold no reference to p, which need not
    // outlive this call. They are not tested for null, so the parts used below must be set
    // beforehand.
    GameManager* game = p.game;
    UIManager* ui = p.ui;
    MarketMenu* menu = p.marketMenu;
    ShipMenu* ships = p.shipMenu;
    BrannockScript* analytics = p.brannock;
    NumberDisplay* meat = p.meatNumber;
    NumberDisplay* gold = p.goldNumber;
    StrengthSlider* strength = p.strength;

    // The index order must match MarketMenu's Unit order (0 fighter, 1 hunter, 2 miner), or a
    // button would buy a unit other than the one whose price and lock it shows.
    p.buyButtons[0]->onClick.AddListener(menu->lifeToken(), [menu] { menu->BuyFighter(); });
    p.buyButtons[1]->onClick.AddListener(menu->lifeToken(), [menu] { menu->BuyHunter(); });
    p.buyButtons[2]->onClick.AddListener(menu->lifeToken(), [menu] { menu->BuyMiner(); });
    p.sailButton->onClick.AddListener(ships->lifeToken(), [ships] { ships->Sail(); });
    // The win screen's Next advances the level number, then reloads for it.
    p.nextButton->onClick.AddListener(ui->lifeToken(), [ui] { ui->RenewUI(GameTime::Next); });
    p.nextButton->onClick.AddListener(game->lifeToken(), [game] { game->Next(); });
    p.restartButton->onClick.AddListener(game->lifeToken(), [game] { game->Restart(); });

    // A purchase comes back through here: Take raises this signal, and Recolor then locks the
    // buttons the remaining gold cannot pay for.
    p.ledger->onValueChange.AddListener(menu->lifeToken(), [menu] { menu->Recolor(); });
    p.ledger->onValueChange.AddListener(meat->lifeToken(), [meat] { meat->Revisualize(); });
    p.ledger->onValueChange.AddListener(gold->lifeToken(), [gold] { gold->Revisualize(); });
    // The bar follows every recount (spawns, deaths, conquests), from the first one on.
    p.display->onCountRecalculation.AddListener(strength->lifeToken(),
                                                [strength] { strength->ReColor(); });

    game->onGameStart.AddListener(analytics->lifeToken(), [analytics] { analytics->GameStart(); });
    game->onGameLose.AddListener(analytics->lifeToken(), [analytics] { analytics->OnGameLose(); });
    game->onGameWin.AddListener(analytics->lifeToken(), [analytics] { analytics->OnGameWin(); });
}
