#pragma once

class StateController;

// Something a state does every frame (a shared asset: it holds no per-character data;
// everything it needs is in the controller it is given).
class Action {
public:
    virtual ~Action() = default;
    virtual void Act(StateController& controller) = 0;
};
