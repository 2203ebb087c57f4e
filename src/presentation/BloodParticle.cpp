/*
 * Runs one pooled splash from hand-out to return. SpawnPoolObject starts the effect and a timer
 * coroutine, which gives the object back through the pooler looked up at creation.
 */
#include "presentation/BloodParticle.h"

#include "host/render/ParticleEffect.h"
#include "host/scene/GameObject.h"
#include "host/services/Log.h"
#include "presentation/ObjectPooler.h"

namespace {
constexpr float kSplashSeconds = 5.5f;
}  // namespace

void BloodParticle::OnInstanceCreated() {
    _pooler = ObjectPooler::instance();
    if (!_particle)
        Log::Error("BloodParticle on '" + gameObject().name + "': no `_particle` is set");
    // Instances wait hidden until SpawnPoolObject switches them on.
    gameObject().SetActive(false);
}

void BloodParticle::SpawnPoolObject() {
    if (_particle) _particle->Play();
    gameObject().SetActive(true);
    // Started after SetActive(true), so the wait begins on an active object.
    StartCoroutine(ReturnLater());
}

void BloodParticle::DestroyPoolObject() {
    if (_particle) _particle->Stop();
    gameObject().SetActive(false);
}

Routine BloodParticle::ReturnLater() {
    co_await Wait(kSplashSeconds);
    if (_pooler) {
        _pooler->PoolDestroy(_name, *this);
        co_return;
    }
    Log::Error("BloodParticle on '" + gameObject().name +
               "': no ObjectPooler to give the splash back to; it is only hidden");
    // Reached only without a pooler.
    DestroyPoolObject();
}
