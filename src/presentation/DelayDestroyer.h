#pragma once

#include "host/scene/Behaviour.h"

// Removes its object `destroyTime` seconds after its first frame.
class DelayDestroyer : public Behaviour {
public:
    float destroyTime = 1.0f;  // seconds

protected:
    void Start() override;
};
