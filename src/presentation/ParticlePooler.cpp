/*
 * Hands out icons and labels and takes them back through poolDictionary_, setting local pose and
 * visibility itself. Start builds the queues, so earlier requests find no pool.
 */
#include "presentation/ParticlePooler.h"

#include "host/scene/Scene.h"
#include "presentation/AnimatedFeedBack.h"

ParticlePooler::ParticlePooler()
    : poolDictionary_(*this, pools, _poolObjectsParent,
                      {"ParticlePooler", "AnimatedFeedBack", true, nullptr}) {}

void ParticlePooler::Start() { poolDictionary_.SetUp(); }

AnimatedFeedBack* ParticlePooler::SpawnFromPool(const std::string& _name, Vector3 position,
                                                Quaternion rotation, Transform* _parent) {
    AnimatedFeedBack* feedback = poolDictionary_.TakeOldest(_name);
    if (!feedback) return nullptr;  // TakeOldest said why
    Transform& t = feedback->transform();
    t.SetParent(_parent, true);
    // Written after SetParent because these values are relative to the new parent.
    t.localPosition = position;
    t.localRotation = rotation;
    feedback->gameObject().SetActive(true);
    return feedback;
}

void ParticlePooler::PoolDestroy(const std::string& _name, AnimatedFeedBack& _object) {
    // Hiding does not depend on the name, so the feedback disappears even if no pool matches it.
    _object.gameObject().SetActive(false);
    poolDictionary_.GiveBack(_name, _object);
}

void ParticlePooler::PreSpawn() { poolDictionary_.PreSpawn(pools); }

void ParticlePooler::PreDestroy() { poolDictionary_.PreDestroy(pools); }
