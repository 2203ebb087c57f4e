#pragma once

#include <set>
#include <utility>
#include <vector>

#include "core/ResourceType.h"
#include "core/Signal.h"
#include "core/TeamType.h"
#include "host/scene/Behaviour.h"

class LivingPlayer;

// The team x resource ledger: resourses[TeamType][ResourceType]. Filled once, either by Load
// (a resumed game, before the first frame) or with the starter values on the first frame.
// The one ledger of the scene is reached as GameManager::instance()->_ui->_globalStorage.
//
// A call for a cell the table does not have (before it is filled, or a team left out of a
// saved game with fewer rows) changes nothing and returns nothing; it is logged the first
// time for each team and resource, so a hungry worker does not flood the log.
class GlobalStorage : public Behaviour {
public:
    // Outer index: TeamType value; inner: ResourceType value (Meat 0, Gold 1).
    std::vector<std::vector<int>> resourses;
    Signal onValueChange;  // after every change of the table, and once when it is filled
    int starterGold = 100;
    int starterMeat = 0;
    LivingPlayer* _player = nullptr;  // the level's player, taken on the first frame
    bool loaded = false;              // the table came from a saved game

    // Fills four rows of starter values unless the table was loaded or is already filled.
    void CustumAwake();
    // Subtracts `count`, keeping the cell at 0 or above, and raises onValueChange. Returns
    // what was really removed (old minus new value); 0 for a missing cell.
    int Take(TeamType team, ResourceType type, int count);
    // Adds `count` to the cell (no clamp, no upper limit) and raises onValueChange.
    void Put(TeamType team, ResourceType type, int count);
    // The cell holds at least `count`. False for a missing cell. Raises nothing.
    bool IsEnough(TeamType team, ResourceType type, int count);
    // Moves `percent` (a fraction; 1 moves everything) of the conquered team's meat, then
    // gold, to the conqueror, each amount truncated toward zero; raises onValueChange once.
    void Conquer(TeamType conqueror, TeamType conquered, float percent);
    // Writes the row count and every cell, row by row, Meat before Gold. Not flushed.
    void Save();
    // Appends the saved rows (4 when the count is absent, cells 0 when absent), sets
    // `loaded` and raises onValueChange. A stored count outside 1 to 4 is damaged data:
    // it is reported and four rows are read.
    void Load();

protected:
    void Start() override;

private:
    // The cell, or nullptr (reported once per team and resource) when the table lacks it.
    int* Cell(TeamType team, ResourceType type, const char* operation);

    std::set<std::pair<int, int>> reportedMissing_;  // (team, resource) already logged
};
