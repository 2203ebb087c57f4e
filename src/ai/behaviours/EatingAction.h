#pragma once

#include "ai/Action.h"

// Eating: stops walking, eats one unit of the team's meat (nothing when there is none)
// and pauses for eatingTimeStep.
class EatingAction : public Action {
public:
    void Act(StateController& controller) override;
};
