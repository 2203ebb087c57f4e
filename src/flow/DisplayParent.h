#pragma once

#include <vector>

#include "core/Signal.h"
#include "host/scene/Behaviour.h"

class CountDisplay;
class IslandGenerator;
class Market;

// The parent of the team counters: recounts them all whenever a market makes a character,
// a character dies or an island changes hands. Counters show 0 until its first frame.
class DisplayParent : public Behaviour {
public:
    Signal onCountRecalculation;  // after every recount

    // First frame: takes every counter among its children (hidden ones too, so the saved
    // fighter counter counts whatever the screen shows), listens to every market's
    // onNewSpawn and recounts.
    void Populate();
    // Every counter recounts over the level's archipelago, then onCountRecalculation. Before
    // Populate there are no counters yet, and only the signal is raised.
    void RecalculateCounts();

    const std::vector<CountDisplay*>& displays() const { return countDisplays; }

protected:
    void Start() override { Populate(); }

private:
    // The level's archipelago, found once the level exists; none before.
    IslandGenerator* LevelArchipelago();

    std::vector<CountDisplay*> countDisplays;  // children: they live as long as this
    std::vector<Market*> markets;              // entry i: island i's market, none where absent
    IslandGenerator* _generator = nullptr;     // lives as long as the level, as we do
};
