#pragma once

#include <vector>

#include "core/LivingType.h"
#include "core/TeamType.h"
#include "host/scene/Behaviour.h"

class IslandGenerator;
class Text;

// Counts the characters of one kind for every team across the archipelago and shows the
// number of its own team. The fighter counter's per-team counts are what the saved game
// keeps of the armies. Recounted by the counters' parent on spawns, deaths and conquests.
class CountDisplay : public Behaviour {
public:
    // Fighter counts every Player, PlayerFighter and Fighter on the islands' four fighting
    // lists and aboard their ships; Hunter and Miner count the islands' workers; any other
    // kind counts nobody.
    LivingType _searchType = LivingType::Fighter;
    TeamType team = TeamType::Blue;  // the team whose number is shown
    Text* _text = nullptr;           // where the number is shown; may be empty
    std::vector<int> counts;         // indexed by TeamType, four entries after a recount

    // Counts the characters of the kind that are not destroyed, per team; one listed twice
    // counts twice.
    void Recalculate(const IslandGenerator& _generator);

    // Stores the length of `counts`, then every entry. Not flushed.
    void Save() const;
    // The stored counts: as many entries as the stored length (0 when absent), each 0 when
    // absent. `counts` is left alone. A stored length outside [0, kTeamCount], or an entry
    // outside [0, kMaxSavedCount], cannot come from a save: it is reported and clamped.
    std::vector<int> GetLoad() const;

    static constexpr int kTeamCount = 4;
    // The most characters of the kind a resumed team takes from the store: several times the
    // armies games buy, and with four teams still within the walkers' crowd, which thousands
    // would outgrow and stall the resume.
    static constexpr int kMaxSavedCount = 120;
};
