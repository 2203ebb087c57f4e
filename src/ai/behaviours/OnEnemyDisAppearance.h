#pragma once

#include "ai/Decision.h"

// True when the target is gone, destroyed, or a character that is boarding, sailing or
// landing. A live target that is not a character answers false.
class OnEnemyDisAppearance : public Decision {
public:
    bool Deside(StateController& controller) override;
};
