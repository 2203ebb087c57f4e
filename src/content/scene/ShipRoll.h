#pragma once

#include "host/scene/Behaviour.h"
#include "host/tween/Sequence.h"

class Transform;

// The ship's roll effect: the hull heels over and rights itself, as a ship does when someone
// lands on its deck. Wired to the ship's onRoll. Rocks `_hull` (a child of the ship, so the
// ship's own heading is left to its agent); a roll still running is put at its end first.
class ShipRoll : public Behaviour {
public:
    Transform* _hull = nullptr;
    float angle = 6;          // degrees of heel
    float heelTime = 0.15f;   // seconds over
    float rightTime = 0.45f;  // seconds back upright

    void Roll();

private:
    Sequence roll_;
    bool heelRight_ = true;  // alternate sides, so a crew landing one by one rocks the ship
};
