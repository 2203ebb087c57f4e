#pragma once

#include "ai/Decision.h"

// True when there is no target, the target is destroyed, or the bag is full; a full
// bag with a target still there also frees the target (mark cleared, target emptied).
class OnStorageFilledDecision : public Decision {
public:
    bool Deside(StateController& controller) override;
};
