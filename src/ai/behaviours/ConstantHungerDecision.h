#pragma once

#include "ai/Decision.h"

// True when the character is hungry; then the target is dropped, its mark kept.
class ConstantHungerDecision : public Decision {
public:
    bool Deside(StateController& controller) override;
};
