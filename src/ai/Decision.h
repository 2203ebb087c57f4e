#pragma once

class StateController;

// A yes/no question a transition asks (a shared asset, like Action). A decision may change
// the controller's target as a side effect; it is asked only where its transition is reached.
class Decision {
public:
    virtual ~Decision() = default;
    virtual bool Deside(StateController& controller) = 0;
};
