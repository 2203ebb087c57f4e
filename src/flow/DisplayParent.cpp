/*
 * Finds the level's archipelago through the game controller and drives the team counters from it.
 * Populate collects the counters, subscribes to the markets and makes the first recount. Every
 * recount finishes all counters before raising onCountRecalculation, so its listeners read new
 * numbers.
 */
#include "flow/DisplayParent.h"

#include "economy/Market.h"
#include "flow/CountDisplay.h"
#include "flow/GameManager.h"
#include "flow/Generator.h"
#include "flow/Level.h"
#include "host/scene/GameObject.h"
#include "host/services/Log.h"
#include "world/IslandGenerator.h"

IslandGenerator* DisplayParent::LevelArchipelago() {
    if (_generator) return _generator;
    GameManager* game = GameManager::instance();
    Generator* chooser = game ? game->_generator : nullptr;
    Level* level = chooser ? chooser->level() : nullptr;
    // Kept only once a level exists. A call made too early returns null and stores nothing, so the
    // next call searches again.
    if (level) _generator = level->_generator;
    return _generator;
}

void DisplayParent::Populate() {
    countDisplays = GetComponentsInChildren<CountDisplay>(true);
    IslandGenerator* generator = LevelArchipelago();
    if (!generator) {
        Log::Error("DisplayParent '" + name() +
                   "': no level archipelago to count (the game controller's level is not built)");
        markets.clear();
    } else {
        markets = generator->GetMarkets();
    }
    for (Market* market : markets)
        if (market) market->onNewSpawn.AddListener(lifeToken(), [this] { RecalculateCounts(); });
    RecalculateCounts();
}

void DisplayParent::RecalculateCounts() {
    if (IslandGenerator* generator = LevelArchipelago())
        for (CountDisplay* display : countDisplays) display->Recalculate(*generator);
    onCountRecalculation();
}
