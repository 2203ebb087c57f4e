#pragma once

#include "entities/LivingEntity.h"

class Island;

// One deer of an island's herd, the meat of the game. Placed and replaced by its island;
// it leaves the island's herd when it goes back to its pool. Known limit: deer do not
// wander, flinch or give meat yet; a deer stands where it was placed.
class LivingDeer : public LivingEntity {
public:
    // The nearest island among its parents, found each time it is handed out.
    Island* currIsland() const { return currIsland_; }

    // Finds its island, then the entity's hand-out.
    void SpawnPoolObject() override;
    // The entity's give-back, then stops its delayed routines and leaves its island's herd.
    void DestroyPoolObject() override;
    // The killing blow: "Death", agent off, value 0. Unlike other entities a dead deer is not
    // destroyed and raises no onValueEnd: it lies there, a valid target, until collected.
    void OnValueEnd() override;

private:
    Island* currIsland_ = nullptr;
};
