#include "entities/LivingDeer.h"

#include "host/nav/NavMeshAgent.h"
#include "host/render/AnimationController.h"
#include "host/scene/GameObject.h"
#include "world/Island.h"

namespace {
const std::string kDeathTrigger = "Death";
}  // namespace

void LivingDeer::SpawnPoolObject() {
    currIsland_ = GetComponentInParent<Island>();
    LivingEntity::SpawnPoolObject();
}

void LivingDeer::DestroyPoolObject() {
    LivingEntity::DestroyPoolObject();
    StopAllCoroutines();
    if (currIsland_) currIsland_->RemoveDeer(*this);
}

void LivingDeer::OnValueEnd() {
    if (_animator) _animator->SetTrigger(kDeathTrigger);
    if (_agent) _agent->SetEnabled(false);
    currValue_ = 0;
}
