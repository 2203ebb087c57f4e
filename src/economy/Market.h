#pragma once

#include <string>

#include "core/Signal.h"
#include "core/TeamType.h"
#include "host/math/Math.h"
#include "host/scene/Behaviour.h"
#include "host/scene/Handle.h"
#include "host/tween/Sequence.h"

class Hapticer;
class Island;
class LivingCharacter;
class LivingPlayer;
class MarketMenu;
class ObjectPooler;
class ObjectUIPointer;
class Transform;
class Triggerer;

// The building that produces an island's characters from the object pools. Every character
// it makes is placed under the given parent (the island or one of its holders), so that it
// joins that island.
class Market : public Behaviour {
public:
    TeamType team = TeamType::Blue;     // always the island's team
    Signal onNewSpawn;                  // after every character it creates
    Triggerer* _triggerer = nullptr;    // the zone in front of it; its team follows the market's
    Transform* _spawnPoint = nullptr;   // where fighters, hunters and miners appear
    std::string playerName = "Player";  // pool names
    std::string plFighterName = "PlayerFighter";
    std::string fighterName = "Fighter";
    std::string hunterName = "Hunter";
    std::string minerName = "Miner";
    Transform* _headPos = nullptr;     // where bought-coin feedback flies to
    Handle<ObjectUIPointer> _pointer;  // the market's screen-edge pointer; may be none

    // One character from its pool at `_spawnPoint` (leaders and the player at the market's
    // parent object), under `parent`; none when the pool gave nothing of that kind.
    LivingCharacter* SpawnFighter(Transform* parent, bool withWouble);
    LivingCharacter* SpawnHunter(Transform* parent, bool withWouble);
    LivingCharacter* SpawnMiner(Transform* parent, bool withWouble);
    LivingCharacter* SpawnPlFighter(Transform* parent, bool withWouble);
    LivingPlayer* SpawnPlayer(Transform* parent, bool withWouble);

    // Opens (true) or closes the buy menu for this market: only when the market is of the
    // menu's team. Opening also wobbles the market. Reached through the zone's signals.
    void ShowMenu(bool activate);
    // The market and its zone change team (also sets the market up if it has not run yet).
    void ChangeTeam(TeamType team);
    // Shows or hides the screen-edge pointer's object (nothing without one).
    void ShowPointer(bool show);
    // Shakes the building; Blue's market also plays a light pulse.
    void Wauble();

    Island* island() const { return _island; }
    // The buy menu, taken from the interface manager at set-up.
    MarketMenu* menu() const { return _menu; }

protected:
    void Start() override;

private:
    void SetUp();
    LivingCharacter* Spawn(const std::string& poolName, Vector3 position, Transform* parent,
                           bool withWouble);
    Vector3 SpawnPointPosition() const;
    Vector3 ParentPosition() const;
    // Where the coins of a purchase start: the interaction spot of the island's first
    // leading character of its own team; none when it has none.
    Transform* GetInteractor() const;

    Island* _island = nullptr;
    MarketMenu* _menu = nullptr;
    bool reportedNoMenu_ = false;
    Hapticer* _hapticer = nullptr;
    ObjectPooler* _pooler = nullptr;
    Sequence tweenSequence;
};
