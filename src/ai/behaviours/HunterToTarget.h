#pragma once

#include "ai/Action.h"

// Hunting: takes the nearest free deer of the island (marking it), walks to its
// interaction spot and shoots once the deer itself is within attackRange, pausing for
// delayStun after each shot that started; pauses for delayTimestep when there is no deer.
class HunterToTarget : public Action {
public:
    void Act(StateController& controller) override;
};
