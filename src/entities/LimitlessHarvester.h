#pragma once

#include "core/ResourceType.h"
#include "entities/Harvestable.h"

// A gold mine: it starts at the largest int value, so it never runs out in practice. Blue's
// mines show each yield as a flying icon; other teams' mines yield silently.
class LimitlessHarvester : public Harvestable {
public:
    ResourceType _type = ResourceType::Gold;  // what its yield icons show
    Transform* headPoint = nullptr;           // where yield icons start; the mine itself if none

    // Returns the amount actually taken (0 when empty).
    int Harvest(int damage, Transform* _target) override;

protected:
    void OnStart() override;
};
