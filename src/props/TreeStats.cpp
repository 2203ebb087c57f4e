/*
 * Turns the configured ranges into single random draws, so a caller that needs the same value
 * twice has to keep it.
 */
#include "props/TreeStats.h"

#include "host/services/Log.h"
#include "host/services/Random.h"

float TreeStats::Radius() const { return Random::Range(radius.x, radius.y); }

int TreeStats::Count() const { return Random::Range(_treeCount.x, _treeCount.y); }

float TreeStats::Scale() const { return Random::Range(scale.x, scale.y); }

const Template* TreeStats::Tree() const {
    if (instances.empty()) {
        Log::Error("TreeStats: no tree instances to choose from");
        return nullptr;
    }
    const int i = Random::Range(0, static_cast<int>(instances.size()));
    // Points into instances, so changing that vector can leave the result dangling.
    return &instances[static_cast<std::size_t>(i)];
}
