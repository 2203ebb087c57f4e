#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/Signal.h"
#include "core/TeamType.h"
#include "host/math/Math.h"
#include "host/scene/Behaviour.h"
#include "host/scene/Handle.h"

class Building;
class BuildingStats;
class Column;
class DeerStats;
class DisplayParent;
class Flag;
class GlobalStorage;
class Harvestable;
class IslandGenerator;
class LimitlessHarvester;
class LivingCharacter;
class LivingDeer;
class LivingPlayer;
class Market;
class ObjectPooler;
class Ship;
class Storage;

// One island of the archipelago: its owner, its furniture (found among its children when it
// is staffed), its deer and the characters standing on it, sorted into six lists by side and
// kind. The lists hold references only: characters and deer belong to the object pools.
// The characters keep the lists up to date (AddTroop / RemoveTroop); each change may hand
// the island to the attackers. The island populates itself at level start and switches its
// inhabitants on and off around the camera.
//
// The target queries share three scratch fields, so they are not reentrant: take a result
// before asking the same island again (everything runs on the main thread).
class Island : public Behaviour {
public:
    using OnSomething = Signal;

    Island();

    TeamType team = TeamType::Blue;  // set by the generator and by conquest
    Transform* _cameraPoint = nullptr;
    Transform* _deerPoint = nullptr;  // centre of the deer area; the island itself when none
    Transform* _deerParent = nullptr;
    Transform* _fighterParent = nullptr;
    Transform* _workerParent = nullptr;
    Column* _column = nullptr;  // found when staffed
    OnSomething onTeamChange;   // at the end of every conquest
    // Fighter count of a new game: x included, y excluded.
    Vector2Int minMaxFighterCount{6, 15};
    float hunterPercent = 0.8f;  // per fighter, in a new game
    float minerPercent = 0.5f;
    float deerPercent = 1.2f;

    // Read-only lists. Allies are of the owner's team when they were listed.
    const std::vector<LivingCharacter*>& allyCharacters() const { return allyCharacters_; }
    const std::vector<LivingCharacter*>& enemyCharacters() const { return enemyCharacters_; }
    const std::vector<LivingCharacter*>& allyTroops() const { return allyTroops_; }
    const std::vector<LivingCharacter*>& enemyTroops() const { return enemyTroops_; }
    const std::vector<LivingCharacter*>& hunters() const { return hunters_; }
    const std::vector<LivingCharacter*>& miners() const { return miners_; }
    Market* _market() const { return market_; }
    Ship* _ship() const { return ship_.get(); }  // none when it has sunk or there is none
    const std::vector<LivingDeer*>& deers() const { return deers_; }
    const std::vector<Storage*>& storages() const { return storages_; }
    const std::vector<LimitlessHarvester*>& limitless() const { return limitless_; }
    const std::vector<Building*>& buildings() const { return buildings_; }
    const std::vector<Flag*>& flags() const { return _flag; }
    bool islandEnabled() const { return islandEnabled_; }
    int deerCount() const { return deerCount_; }  // the target herd size

    // Staffing: finds the furniture among its children, restores its depots on a resumed
    // game (islandIndex >= 0; -1 for a new game) and paints everything in `team`.
    void GetStaff(BuildingStats* _buildingStats, DeerStats* _deerStats, int islandIndex);
    // Writes the positional team back and restores every depot's saved contents.
    void LoadObjectsOnIsland(int islandIndex);

    // Workers and deer at level start: a computer island, and the player's first island
    // (no workers in a new game). islandIndex: the island's position, -1 for a new game.
    void LoadConstantPeople(int islandIndex);
    void LoadConstantPlayerPeople(int islandIndex);
    // A leader and fighterCount - 1 Fighters; with `load` the count is `_fighterCount`.
    void SpawnFighters(bool load, int _fighterCount);
    // With `load`, `_fighterCount` - 1 Fighters; then the player, who is returned.
    LivingPlayer* SpawnPlayeredFighters(bool load, int _fighterCount);

    void AddTroop(LivingCharacter& troop);
    // A leader or Fighter leaves the list that holds it: its side's, or the owner's side for
    // an attacker a hand-over moved there before it changed team (then, for the owner's
    // side, the conquest test); a hunter or miner, which leaves only by dying, its worker list.
    void RemoveTroop(LivingCharacter& troop);
    // Hands the island to `_type` when it has attackers and no defenders left. At once: the
    // owner, flags (animated), column and lists, and a 3-second battle view (with the
    // joystick off for it when `_type` is Blue). 3.01 s later EndConquer does the rest.
    void ConquerIsland(TeamType _type);
    // The second step of a conquest, for the owner current when it runs: deer, depots,
    // mines, market, the active characters standing or landing here (not those boarding a
    // ship or aboard one, nor another team's attackers) and every listed worker change team;
    // the ship sinks when `_percent` is exactly 1 (the island was its old team's last); the
    // counters recount; the win check; the island's side is healed; onTeamChange. `_oldTeam` is
    // carried along only.
    void EndConquer(TeamType _oldTeam, float _percent);
    // Seconds between the two steps of a conquest, and of the battle view.
    static constexpr float kConquerDelay = 3.01f;
    static constexpr float kBattleViewTime = 3;

    // Nearest targets by squared distance; ties keep the earlier entry; none when nothing
    // qualifies. Enemies of a defender (Fighters first, leaders only when no Fighter):
    Harvestable* GetClosestEnemy(const Harvestable& _caller);
    // A leader of the caller's side, not the caller, not destroyed.
    Harvestable* GetPlayer(const Harvestable& _caller);
    Harvestable* GetClosestMine(const Harvestable& _caller);  // skips targeted mines
    Harvestable* GetClosestDeer(const Harvestable& _caller);  // skips targeted, destroyed deer
    // Hunters take Meat depots only, miners Gold depots only, anyone else every depot.
    Harvestable* GetClosestStorage(const LivingCharacter& _caller);

    // Landing (reverse: false) or boarding (true) spots for a ship at `_shipPoint`, one per
    // point, in order, each snapped to the walkers' navigation mesh within 10 units.
    std::vector<Vector3> GetPointsOnCircle(const std::vector<Vector3>& _points, Vector3 _shipPoint,
                                           bool reverse, float inRange);

    void PointersOn(bool isOn);
    // Squared distances: off beyond the disable distance, on within the enable distance.
    void CheckEnableIsland(Vector3 _camPos, float _sqrEnableDistance, float _sqrDisableDistance);
    // Held awake, the camera's distance switches the island off no longer: a rival crossing
    // boards and fights where nobody looks. Released, the next check decides again.
    void StayAwake(bool hold);
    bool heldAwake() const { return heldAwake_; }
    // Switches the island's own characters, deer and depots; nothing unless it changes.
    void EnableAI(bool enable);
    // Team, worker counts, the target herd size and every depot, under the island's position.
    void SaveIsland(int islandIndex);

    // Places one deer at random around the deer centre, on ground of the "Ground" layer;
    // a cast that finds no ground places nothing.
    void SingleDeer();
    // A placed deer went back to its pool: a replacement comes after the respawn time.
    void OnDeerDeath();
    void RemoveDeer(LivingDeer& _deer);

    // Deer casts tried per missing deer before the population step gives up on it.
    static constexpr int kDeerAttemptsPerDeer = 300;
    // The most hunters, miners or deer a resumed island takes from the store, per kind:
    // several times what a level places or a game buys. A larger saved number is a damaged
    // store; thousands of characters would outgrow the walkers' crowd and stall the resume.
    static constexpr int kMaxSavedCount = 50;

protected:
    void Awake() override;

private:
    enum class DeerPlacement { Placed, NoGround, CannotPlace };

    void FetchServices();
    // `parent`, or (with a logged error naming `field`) the island itself.
    Transform& ParentOr(Transform* parent, const char* field);
    void ReadSavedCounts(int islandIndex);
    // Conquest by the first listed attacker, leaders before Fighters.
    void TryConquest();
    // One per conquest; a second conquest within the delay runs its own.
    Routine DelayConquer(TeamType _oldTeam, float _percent);
    // The camera's battle view, and the joystick off for it when Blue conquers.
    void StartBattleView(TeamType _type);
    void ResetQuery();
    // One deer cast; CannotPlace when the island lacks what placing needs (logged).
    DeerPlacement PlaceOneDeer();
    // Walks `list` taking strictly nearer entries that pass `skip`; the index of the best,
    // -1 for none (kept in `closest`).
    template <class T, class Skip>
    int Closest(const std::vector<T*>& list, Vector3 from, Skip skip);
    // Step 4 of populating: deer until the target is met, bounded per deer.
    void PlaceDeerUpToCount();
    void SpawnWorkers();
    bool HasMarket(const char* forWhat) const;
    std::string Where() const;

    BuildingStats* _buildingStats = nullptr;
    DeerStats* _deerStats = nullptr;
    std::vector<LivingDeer*> deers_;
    Market* market_ = nullptr;
    std::vector<Building*> buildings_;
    std::vector<Storage*> storages_;  // hierarchy order
    std::vector<LimitlessHarvester*> limitless_;
    std::vector<Flag*> _flag;
    std::vector<LivingCharacter*> allyCharacters_;
    std::vector<LivingCharacter*> enemyCharacters_;
    std::vector<LivingCharacter*> allyTroops_;
    std::vector<LivingCharacter*> enemyTroops_;
    std::vector<LivingCharacter*> hunters_;
    std::vector<LivingCharacter*> miners_;
    Handle<Ship> ship_;  // a ship can sink
    GlobalStorage* _glStorage = nullptr;
    ObjectPooler* _pooler = nullptr;
    IslandGenerator* _generator = nullptr;
    DisplayParent* _display = nullptr;      // the counters' parent; lives as long as the scene
    std::vector<Vector3> circleMeshPoints;  // unused
    int fighterCount = 0;                   // leader included
    int hunterCount = 0;
    int minerCount = 0;
    int deerCount_ = 0;
    int closest = -1;
    float closestDistance = std::numeric_limits<float>::max();  // squared
    float _currDistance = 0;                                    // squared
    bool islandEnabled_ = true;
    bool heldAwake_ = false;
};
