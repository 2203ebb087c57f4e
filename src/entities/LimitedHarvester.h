#pragma once

#include "entities/Harvestable.h"

// A finite resource: starts full and is used up by harvests.
class LimitedHarvester : public Harvestable {
public:
    int fullValue = 100;  // the value it starts with

    // Returns the amount actually taken (at most what it held; 0 when empty).
    int Harvest(int damage, Transform* _target) override;

protected:
    void OnStart() override;
};
