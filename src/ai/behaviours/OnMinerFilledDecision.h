#pragma once

#include "ai/Decision.h"

// True when the bag is full; then the target is freed (mark cleared, emptied) and the
// character's pick strokes end.
class OnMinerFilledDecision : public Decision {
public:
    bool Deside(StateController& controller) override;
};
