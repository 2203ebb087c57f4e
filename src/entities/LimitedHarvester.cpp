#include "entities/LimitedHarvester.h"

void LimitedHarvester::OnStart() { currValue_ = fullValue; }

int LimitedHarvester::Harvest(int damage, Transform* _target) {
    // oldValue still holds the previous harvest's start: an empty harvester yields nothing.
    if (IsEmpty()) return 0;
    Harvestable::Harvest(damage, _target);
    return oldValue - currValue_;
}
