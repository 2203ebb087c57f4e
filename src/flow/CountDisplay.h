#pragma once

#include <vector>

#include "core/LivingType.h"
#include "core/TeamType.h"
#include "host/scene/Behaviour.h"

// Counts the characters of one kind for every team. The fighter counter's per-team counts
// are what the saved game keeps of the armies.
class CountDisplay : public Behaviour {
public:
    LivingType _searchType = LivingType::Fighter;
    TeamType team = TeamType::Blue;  // the team whose number is shown
    std::vector<int> counts;         // indexed by TeamType after a recount

    // Stores the length of `counts`, then every entry. Not flushed.
    void Save() const;
    // The stored counts: as many entries as the stored length (0 when absent), each 0 when
    // absent. `counts` is left alone.
    std::vector<int> GetLoad() const;
};
