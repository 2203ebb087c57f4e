#pragma once

#include <cstdint>

#include "host/scene/Behaviour.h"

// The contract of everything the object pooler hands out. The pooler calls, per object:
// OnInstanceCreated once (right after the copy is made, or when a made-ahead object is
// adopted), then SpawnPoolObject / DestroyPoolObject alternately. The pooler never shows
// or hides objects itself: that is the subclass's business in these calls.
class PoolObject : public Behaviour {
public:
    // Fetch shared services and hide the object.
    virtual void OnInstanceCreated() = 0;
    // Handed out, already re-parented and placed: reset per-use state and show the object.
    virtual void SpawnPoolObject() = 0;
    // Given back, before it is queued (also when it is already idle): mark it gone and hide.
    virtual void DestroyPoolObject() = 0;

    // Counts the object's hand-outs and give-backs: the pooler moves it on before each
    // SpawnPoolObject and DestroyPoolObject, so whatever was taken in one life can tell
    // that the life is over (PoolHandle). Objects that no pool moves (placed in the level)
    // stay at 0.
    std::uint32_t life() const { return life_; }

private:
    friend class ObjectPooler;
    std::uint32_t life_ = 0;
};
