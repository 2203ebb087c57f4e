#pragma once

#include "ai/Decision.h"

// True when there is a target and it is empty (a killed deer). No side effect.
class OnTargetDeadDecision : public Decision {
public:
    bool Deside(StateController& controller) override;
};
