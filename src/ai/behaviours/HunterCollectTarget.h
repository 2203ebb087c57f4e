#pragma once

#include "ai/Action.h"

// Collecting: walks to the dead deer already targeted and picks its meat up once
// within the agent's stopping distance of it. Does nothing without a live target.
class HunterCollectTarget : public Action {
public:
    void Act(StateController& controller) override;
};
