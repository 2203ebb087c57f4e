#pragma once

#include <cstdint>
#include <vector>

#include "entities/LivingCharacter.h"
#include "host/scene/Handle.h"
#include "host/scene/LayerMask.h"

class Collider;
class Hapticer;
class IslandGenerator;
class Ship;

// The character the human player steers. The joystick only walks and turns it (or steers
// its ship while it is aboard); everything else happens by itself: whenever its stroke is
// ready and it stands on an island, it acts on the closest thing within its reach that is
// worth it — an enemy to strike, a mine of its own team to mine, a deer of its own team to
// hunt. Its mining and hunting pay straight into the team's ledger.
//
// The layers it tells things apart by: 10 deer (Hunt), 11 gold mines (Mine), 13 and 14
// characters (Attack), any other layer in `_mask` (Attack with a light pulse on landing).
class LivingPlayer : public LivingCharacter {
public:
    static constexpr int kDeerLayer = 10;
    static constexpr int kMineLayer = 11;
    static constexpr int kCharacterLayerA = 13;
    static constexpr int kCharacterLayerB = 14;
    // Haptic kinds (Hapticer.PlaySimple).
    static constexpr int kLightPulse = 4;
    static constexpr int kMediumPulse = 5;

    // The layers searched for things to act on; by default the four above.
    std::uint32_t _mask = LayerMask::Bit(kDeerLayer) | LayerMask::Bit(kMineLayer) |
                          LayerMask::Bit(kCharacterLayerA) | LayerMask::Bit(kCharacterLayerB);
    int mineDamage = 1;         // of one pick stroke on a mine, so the gold it yields
    int deerDamage = 1;         // of one blow on a deer
    float _miningDelay = 0.5f;  // seconds from the start of a pick stroke to its yield

    // One frame of joystick input (unit length, or zero on release), as (x, 0, y) on the
    // ground. Walks at the agent's speed and faces the direction; aboard it steers the ship
    // instead; while boarding it does nothing. False without an agent or once dead.
    bool Movement(Vector2 _direction);
    // Takes the helm of `_ship`: it is controlled and no island shows its pointers.
    void GiveShip(Ship* _ship);
    // Leaves the helm: the ship is no longer controlled and the island the player stands on
    // shows its pointers. Nothing without a ship.
    void RemoveShip();
    // One pick stroke: _miningDelay seconds later the mine yields mineDamage gold into the
    // ledger. Starts the cool-down.
    void Mine(Harvestable* mine);
    // One blow on a deer: intersectionDelay seconds later it lands; the killing blow brings
    // the deer's meat straight into the ledger. Starts the cool-down.
    void Hunt(Harvestable* deer);

    // The last joystick direction, (x, 0, y).
    Vector3 direction() const { return _direction; }
    // The ship it steers; none when it has none or the ship has sunk.
    Ship* ship() const { return _ship.get(); }

    // Made: the character's steps, then the haptics player.
    void OnInstanceCreated() override;
    // Back on the island it was boarding from, it also lets go of the ship (when it is
    // still afloat, no longer controlled) and its island shows its pointers again.
    bool ReturnAshore() override;

protected:
    // First frame: the archipelago, through the game controller's level.
    void OnStart() override;
    // The character's late step, then the auto-interaction while on the ground, alive and
    // ready to strike.
    void LateUpdate() override;

private:
    // Picks what to act on within reach and acts on it.
    void AutoInteraction();
    // Of what the search hit, the candidate worth acting on that is nearest the player; ties
    // keep the earlier hit. Chosen while filtering, so no candidate list is built each frame.
    Harvestable* GetClosesetLiving(const std::vector<Collider*>& hits) const;
    Routine Mining();
    Routine Hunting(int blowDamage);
    void Pulse(int kind) const;

    IslandGenerator* _generator = nullptr;  // lives as long as the level
    Hapticer* _hapticer = nullptr;          // lives as long as the scene
    Handle<Ship> _ship;                     // a ship can sink
    Vector3 _direction{0, 0, 0};
};
