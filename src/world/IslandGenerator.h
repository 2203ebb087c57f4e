#pragma once

#include <vector>

#include "host/math/Math.h"
#include "host/scene/Behaviour.h"

class BuildingStats;
class DeerStats;
class Island;
class LivingPlayer;
class Market;
class Transform;

// The archipelago of a level, on the level's root next to Level. Shuffles the level's islands
// (at most four, found among its children), gives the island at position t team t, has them
// furnish and populate themselves, switches them on and off around the camera every frame,
// and ends the game when one team is left. Islands live as long as the level.
class IslandGenerator : public Behaviour {
public:
    Vector2 fullMap{490, 490};  // x and z extent of the playing area, for the mini-map
    // Camera distances for switching islands on and off. Units when set; GetStaff replaces
    // each with its square, the form the activation pass compares against.
    float enableDistance = 40;
    float disableDistance = 60;
    DeerStats* _deerStats = nullptr;  // tuning assets shared by every island
    BuildingStats* _buildingStats = nullptr;
    // Entry t: team t holds at least one island. Replaced after every conquest.
    std::vector<bool> liveIslands = std::vector<bool>(4, true);
    // Computer teams conquer too (a level with rivals): one of them left holding every island
    // has beaten Blue, and the game is lost instead of won.
    bool othersConquer = false;

    // The islands in shuffled order; position 0 is the player's starting island.
    const std::vector<Island*>& islands() const { return islands_; }

    // Orders the islands (a new shuffle, or the stored one when `load`), gives them their
    // teams and furnishes them; then takes the main camera and squares the distances.
    void GetStaff(bool load);
    // Workers and deer: the first island as the player's, the others as computer islands.
    void LoadCreatures(bool load);
    // Fighters and leaders, then the player on island 0, who is returned (none without
    // islands). `_counts`: saved fighters per TeamType; missing entries count as 0.
    LivingPlayer* SpawnPlayers(bool load, const std::vector<int>& _counts);
    // Shows the screen-edge pointers of `_island` only; none for an empty argument.
    void ShowPointers(Island* _island);
    void Save();
    // The island nearest to `point` (ties keep the earlier one); none with fewer than two.
    Island* GetClosestIsland(Vector3 point) const;
    // Entry i is islands()[i]'s market (none where an island has none).
    std::vector<Market*> GetMarkets() const;
    // 1 when `_island` is the only island of its team, 0 when the team holds more, -1 when
    // it holds none.
    float GetTypePercent(const Island& _island) const;
    // Recomputes liveIslands; wins the game when exactly one team holds islands.
    void PopuleteAlive();

protected:
    void Update() override;

private:
    // The shuffle read back from the store, or the hierarchy order (with a warning) when the
    // stored one is not a permutation of the `count` islands.
    void ReadStoredOrder(int count);
    bool CheckIndex(int index) const;

    Transform* _mainCam = nullptr;
    Vector3 _camPos{0, 0, 0};  // only x and z follow the camera
    std::vector<Island*> islands_;
    std::vector<int> indexes;  // islands_[i] is the level's island number indexes[i]
};
