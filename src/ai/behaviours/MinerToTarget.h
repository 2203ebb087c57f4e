#pragma once

#include "ai/Action.h"

// Mining: takes the nearest free mine of the island (marking it) and walks to it
// once; within attackRange of its interaction spot starts the pick strokes. Idle while the
// character is harvesting.
class MinerToTarget : public Action {
public:
    void Act(StateController& controller) override;
};
