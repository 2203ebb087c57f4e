#pragma once

#include "host/math/Math.h"
#include "host/scene/Behaviour.h"

class AnimationController;

// Walks its object round a circle on the demo island, telling its animation how fast, and
// strikes now and then.
class DemoWalker : public Behaviour {
public:
    Vector3 centre{0, 1, 0};
    float radius = 5;       // units
    float speed = 2;        // units per second
    float phase = 0;        // radians round the circle at start
    float strikeEvery = 0;  // seconds; 0: never
    AnimationController* _animator = nullptr;

protected:
    void Update() override;

private:
    float sinceStrike_ = 0;
};
