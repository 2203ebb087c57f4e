#pragma once

#include "ai/Action.h"

// Guarding: follows the nearest leading character of its side on the island, standing
// still within DistanceFromPlayer of it; pauses for delayTimestep when there is nobody.
class FighterIdle : public Action {
public:
    void Act(StateController& controller) override;
};
