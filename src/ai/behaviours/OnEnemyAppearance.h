#pragma once

#include "ai/Decision.h"

// True when the island holds an enemy of the character; the nearest becomes the
// target (unmarked). A false answer leaves the target alone.
class OnEnemyAppearance : public Decision {
public:
    bool Deside(StateController& controller) override;
};
