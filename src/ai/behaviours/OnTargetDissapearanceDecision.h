#pragma once

#include "ai/Decision.h"

// True when there is no target or it is destroyed (back in its pool). No side effect.
class OnTargetDissapearanceDecision : public Decision {
public:
    bool Deside(StateController& controller) override;
};
