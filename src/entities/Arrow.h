#pragma once

#include "core/Callback.h"
#include "host/math/Math.h"
#include "host/scene/Routine.h"
#include "presentation/PoolObject.h"

class ObjectPooler;

// The visible projectile of a shot, from the pool "Arrow": it flies to a fixed aim point,
// facing it, and calls its launcher back on arrival, which is when the shot's blow lands.
// It lands on the first frame it is within 0.2 units of the aim point, usually a little
// before its tween ends, then goes back to its pool.
class Arrow : public PoolObject {
public:
    Vector3 destination{0, 0, 0};  // the aim point, world position, fixed at launch
    bool rotate = true;            // the flight routine runs while this holds
    Callback _callBack;            // called once, on arrival

    // Flies to `destination` over `time` seconds (out-quart), then calls `_callBack` once.
    // A launch that cannot fly (the arrow not handed out, already flying, or a non-finite
    // time or aim point) is logged and calls `_callBack` at once, so no shot is lost.
    void Populate(float time, Vector3 destination, Callback _callBack);

    // Pool operations: fetch the pooler and hide; ready to fly and shown; hidden. Given back
    // by anyone but itself mid-flight, it stops where it is and its callback is dropped.
    void OnInstanceCreated() override;
    void SpawnPoolObject() override;
    void DestroyPoolObject() override;

private:
    Routine Flight();
    // The arrival: the flight stops, the callback runs, the arrow goes back to its pool.
    void OnComplete();

    ObjectPooler* _pooler = nullptr;
    bool flying_ = false;  // between Populate and the arrival
};
