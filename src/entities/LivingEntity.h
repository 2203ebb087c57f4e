#pragma once

#include <string>

#include "core/Signal.h"
#include "entities/Harvestable.h"

class AnimationController;
class NavMeshAgent;

// A harvestable with a body: made and reused by the object pools, full value on every
// hand-out, death when the value ends. The agent and the animation controller are optional
// here (each operation skips a missing one); characters and deer carry both.
class LivingEntity : public Harvestable {
public:
    std::string destroyName;  // the pool it gives itself back to; must be the one it came from
    int fullValue = 10;       // its value when made and on every hand-out
    Signal onDeath;           // each time it is given back to its pool
    Signal onSpawn;           // each time its pool hands it out
    Signal onEntityReuse;     // each time EnableEntity runs

    // Also finds the agent and the animation controller on its object; full value.
    void OnInstanceCreated() override;
    // Full value, then alive and shown, then onSpawn. Death switched the agent off; the
    // hand-out switches it on again, so that a reused entity walks.
    void SpawnPoolObject() override;
    // Gone and hidden, animation reset, then onDeath.
    void DestroyPoolObject() override;

    // A blow: takes the damage, yields nothing.
    int Harvest(int damage, Transform* _target) override;
    // fullValue once empty, else 0; changes nothing.
    int Collect(Transform* _target) override;
    // Death: onValueEnd, then (once) "Death", agent off, destroyed, value 0.
    void OnValueEnd() override;
    // "React".
    void OnValueExist() override;

    // Switched with its island: stops its delayed routines, shows or hides it, raises
    // onEntityReuse. The value is left alone.
    virtual void EnableEntity(bool _enable);

    NavMeshAgent* agent() const { return _agent; }
    AnimationController* animator() const { return _animator; }

protected:
    NavMeshAgent* _agent = nullptr;
    AnimationController* _animator = nullptr;
};
