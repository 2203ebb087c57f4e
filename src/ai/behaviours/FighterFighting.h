#pragma once

#include "ai/Action.h"

// Fighting: keeps a live enemy as target (the island's nearest, marked when chosen),
// walks to it and strikes it within attackRange; pauses for delayTimestep when there is none.
class FighterFighting : public Action {
public:
    void Act(StateController& controller) override;
};
