#pragma once

#include <string>
#include <vector>

#include "ai/Transition.h"

class Action;
class StateController;

// One state of an AI graph: actions run every frame, then transitions asked in order. A
// shared asset: many controllers run the same state; it holds no per-character data. The
// actions, decisions and states it points at are owned by its graph (StateGraph).
class State {
public:
    std::string name;  // for messages
    std::vector<Action*> actions;
    std::vector<Transition> transitions;

    // Runs every action in order, then asks the transitions in order: the first true answer
    // takes its trueState and ends the check; a false answer takes its falseState (when set)
    // and the check goes on, so a later true answer overrides it. Always walks this state's
    // own transitions, even after a false branch moved the controller elsewhere.
    void UpdateState(StateController& controller);

private:
    void ReportEmpty(const char* what, std::size_t index);
    bool reported_ = false;  // an empty entry is logged once per state
};
