#pragma once

#include "host/math/Math.h"
#include "host/scene/Behaviour.h"

class LivingPlayer;

// The camera rig: follows the player character from a fixed angle.
class CamController : public Behaviour {
public:
    LivingPlayer* _target = nullptr;  // pooled: never destroyed during play
    // Direction from the character to the camera in normal motion, as configured.
    Vector3 offset{0, 0, 0};
    // Follow distance: x while the joystick is idle, y while it is held.
    Vector2 offsetDistance{11, 16};

    // Takes the target and places the camera at once at target + offset x the idle
    // distance, with `offset` as configured.
    void Initialize(LivingPlayer* _target);

    float currOffset() const { return _currOffset; }

private:
    float _currOffset = 0;  // the current follow distance
};
