#pragma once

#include "core/Signal.h"
#include "core/TeamType.h"
#include "host/scene/Behaviour.h"

class Collider;

// A trigger volume (a collider on the same object) that turns the player character of its
// own team walking in or out into signals, for the market, depot or ship it belongs to.
// Other characters, other teams and a player in any boarding state are ignored.
class Triggerer : public Behaviour {
public:
    TeamType team = TeamType::Blue;
    Signal onTriggerEnter;
    Signal onTriggerExit;

    void ChangeTeam(TeamType _team) { team = _team; }

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    bool Counts(const Collider& other) const;
};
