#pragma once

#include <vector>

#include "core/ResourceType.h"
#include "core/Signal.h"
#include "core/TeamType.h"
#include "host/scene/Behaviour.h"

class LivingPlayer;

// The team x resource ledger: resourses[TeamType][ResourceType]. Filled once, either by Load
// (a resumed game, before the first frame) or with the starter values on the first frame.
// The one ledger of the scene is reached as GameManager::instance()->_ui->_globalStorage.
class GlobalStorage : public Behaviour {
public:
    // Outer index: TeamType value; inner: ResourceType value (Meat 0, Gold 1).
    std::vector<std::vector<int>> resourses;
    Signal onValueChange;  // after every change of the table, and once when it is filled
    int starterGold = 100;
    int starterMeat = 0;
    LivingPlayer* _player = nullptr;  // the level's player, taken on the first frame
    bool loaded = false;              // the table came from a saved game

    // Fills four rows of starter values unless the table was loaded.
    void CustumAwake();
    // Adds `count` to the cell (no clamp, no upper limit) and raises onValueChange. A cell
    // the table does not have is logged and left alone.
    void Put(TeamType team, ResourceType type, int count);
    // Writes the row count and every cell, row by row, Meat before Gold. Not flushed.
    void Save();
    // Appends the saved rows (4 when the count is absent, cells 0 when absent), sets
    // `loaded` and raises onValueChange.
    void Load();

protected:
    void Start() override;
};
