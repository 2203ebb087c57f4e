#pragma once

#include "core/TeamType.h"
#include "host/math/Math.h"
#include "host/scene/Behaviour.h"

class Triggerer;

// An island's ship, lying at its shore; it carries an army to the next island.
class Ship : public Behaviour {
public:
    TeamType team = TeamType::Blue;
    Triggerer* _triggerer = nullptr;  // the boarding zone; its team follows the ship's

    // The ship and its boarding zone change team.
    void ChangeTeam(TeamType team);
    // Goes down: the whole ship object, with whatever stands on its deck, is removed
    // kSinkTime seconds of game time later.
    void Sink();
    static constexpr float kSinkTime = 3;

    // True from the moment boarding starts until landing has been ordered.
    bool controlled() const { return controlled_; }
    void ControlledShip(bool active) { controlled_ = active; }
    // Steering input from the player aboard, (x, 0, y) of the joystick, zero on release. It
    // steers relative to the ship's heading: straight up keeps the course, right turns to
    // the ship's right.
    void Movement(Vector3 direction);
    // The heading the ship turns toward (unit, world); zero without steering input.
    Vector3 steering() const { return _direction; }

private:
    bool controlled_ = false;
    Vector3 _direction{0, 0, 0};
};
