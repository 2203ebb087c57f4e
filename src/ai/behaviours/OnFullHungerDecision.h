#pragma once

#include "ai/Decision.h"

// True when the character has no room for a whole unit of meat; then the target is
// dropped, its mark kept.
class OnFullHungerDecision : public Decision {
public:
    bool Deside(StateController& controller) override;
};
