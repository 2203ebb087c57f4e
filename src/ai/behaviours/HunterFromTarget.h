#pragma once

#include "ai/Action.h"

// Delivering (hunters and miners): takes the nearest depot of the island that takes
// the character's load (marking it) and walks to it once; within intersectionRange of its
// interaction spot, unloads the bag and pauses for delayTimestep.
class HunterFromTarget : public Action {
public:
    void Act(StateController& controller) override;
};
