#pragma once

#include "core/Signal.h"
#include "host/scene/Behaviour.h"

// A progress counter for the scene: it fills by steps and signals when it is full, then
// starts again from 0. Driven only through scene wiring.
class Objective : public Behaviour {
public:
    Signal onObjectiveComplete;  // when `value` reaches the maximum exactly
    Signal onObjectiveChange;    // after every Change

    float value() const { return value_; }

    // Adds `addValue` (capped at the maximum, no lower bound), raises onObjectiveChange, and
    // when full raises onObjectiveComplete and empties again.
    void Change(float addValue);
    // Back to 0 without raising anything.
    void ResetValues() { value_ = 0; }

private:
    float maxValue = 1;
    float value_ = 0;
};
