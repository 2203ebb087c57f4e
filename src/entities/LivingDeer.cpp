#include "entities/LivingDeer.h"

#include "host/scene/GameObject.h"
#include "world/Island.h"

void LivingDeer::SpawnPoolObject() {
    currIsland_ = GetComponentInParent<Island>();
    LivingEntity::SpawnPoolObject();
}

void LivingDeer::DestroyPoolObject() {
    LivingEntity::DestroyPoolObject();
    StopAllCoroutines();
    if (currIsland_) currIsland_->RemoveDeer(*this);
}
