#pragma once

class Island;
class LivingEntity;
class Market;
class Ship;
class ShipRoll;
class StateController;
class Storage;
struct GameSceneParts;

// Every signal and button connection the logic leaves to the scene, one line per connection
// in SceneWiring.cpp. The templates call the per-object functions as they make each object;
// the scene builder calls Hud once the display and the controller exist. Each listener is
// tied to the life of the object it calls, so it is skipped once that object is gone.
class SceneWiring {
public:
    // An AI character's resets: a hand-out starts it afresh, a switch back on (its island
    // coming near the camera) keeps its hunger, a death frees what it had reserved.
    static void Character(LivingEntity& character, StateController& ai);
    // The walk-in zone in front of a market opens and closes the buy menu.
    static void Market(::Market& market);
    // Walking into a depot empties it into the team's ledger.
    static void Depot(Storage& depot);
    // The boarding zone opens and closes the sail menu; the ship rolls when someone lands.
    static void Ship(::Ship& ship, ShipRoll& roll);
    // An island changing hands shakes its buildings.
    static void Buildings(Island& island);
    // The display: menu buttons, the win and loss screens' buttons, the ledger's listeners,
    // the strength bar on every recount and the analytics forwarding of the game's moments.
    static void Hud(const GameSceneParts& parts);
};
