#pragma once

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
};
