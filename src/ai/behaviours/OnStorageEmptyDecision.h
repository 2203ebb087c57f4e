#pragma once

#include "ai/Decision.h"

// True when the bag is not full; then the target is freed (mark cleared, emptied).
class OnStorageEmptyDecision : public Decision {
public:
    bool Deside(StateController& controller) override;
};
