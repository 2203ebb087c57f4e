/*
 * Gives pooled living things their shared life cycle: each hand-out refills the value and switches
 * the agent on, death switches it off, and the give-back resets the animator.
 */
#include "entities/LivingEntity.h"

#include "host/nav/NavMeshAgent.h"
#include "host/render/AnimationController.h"
#include "host/scene/GameObject.h"

namespace {
const std::string kReactTrigger = "React";
const std::string kDeathTrigger = "Death";
}  // namespace

void LivingEntity::OnInstanceCreated() {
    Harvestable::OnInstanceCreated();
    _agent = GetComponent<NavMeshAgent>();
    _animator = GetComponent<AnimationController>();
    currValue_ = fullValue;
}

void LivingEntity::SpawnPoolObject() {
    currValue_ = fullValue;
    Harvestable::SpawnPoolObject();
    // Death switched the agent off and nothing else switches it on: a new life walks again.
    if (_agent) _agent->SetEnabled(true);
    onSpawn();
}

void LivingEntity::DestroyPoolObject() {
    Harvestable::DestroyPoolObject();
    if (_animator) _animator->Rebind();
    // Raised when the body goes back to its pool, not at the killing blow.
    onDeath();
}

int LivingEntity::Harvest(int damage, Transform* _target) {
    Harvestable::Harvest(damage, _target);
    // The base's result is dropped: a blow itself yields nothing, and Collect pays out fullValue
    // once the entity is empty.
    return 0;
}

int LivingEntity::Collect(Transform* /*_target*/) { return IsEmpty() ? fullValue : 0; }

void LivingEntity::OnValueEnd() {
    Harvestable::OnValueEnd();
    // A body already marked destroyed stops here, so "Death" is not triggered again.
    if (destroyed_) return;
    if (_animator) _animator->SetTrigger(kDeathTrigger);
    if (_agent) _agent->SetEnabled(false);
    destroyed_ = true;
    currValue_ = 0;
}

void LivingEntity::OnValueExist() {
    if (_animator) _animator->SetTrigger(kReactTrigger);
}

void LivingEntity::EnableEntity(bool _enable) {
    StopAllCoroutines();
    gameObject().SetActive(_enable);
    onEntityReuse();
}
