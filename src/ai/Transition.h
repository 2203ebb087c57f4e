#pragma once

class Decision;
class State;

// One question of a state and where each answer leads. The pointers are to shared assets
// owned elsewhere (a StateGraph); an empty state means staying where the machine is.
struct Transition {
    Decision* decision = nullptr;
    State* trueState = nullptr;
    State* falseState = nullptr;
};
