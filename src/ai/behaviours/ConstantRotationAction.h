#pragma once

#include "ai/Action.h"

// Turns the character about the vertical axis to face its target's interaction spot,
// at once.
class ConstantRotationAction : public Action {
public:
    void Act(StateController& controller) override;
};
