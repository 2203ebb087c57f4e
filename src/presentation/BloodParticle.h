#pragma once

#include <string>

#include "host/scene/Routine.h"
#include "presentation/PoolObject.h"

class ObjectPooler;
class ParticleEffect;

// A pooled blood splash: plays for 5.5 seconds when handed out, then gives itself back.
class BloodParticle : public PoolObject {
public:
    ParticleEffect* _particle = nullptr;
    // The pool it returns to. The blood pools are named per team ("BloodRed"...), so each
    // template must carry the name of its own pool.
    std::string _name = "Blood";

    void OnInstanceCreated() override;
    void SpawnPoolObject() override;
    void DestroyPoolObject() override;

private:
    Routine ReturnLater();

    ObjectPooler* _pooler = nullptr;
};
