#pragma once

#include "core/TeamType.h"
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
};
