/*
 * Adds and finds states; each has its own allocation, so references stay valid as the list grows.
 */
#include "ai/StateGraph.h"

State& StateGraph::AddState(std::string name) {
    states_.push_back(std::make_unique<State>());
    states_.back()->name = std::move(name);
    return *states_.back();
}

State* StateGraph::Find(const std::string& name) const {
    for (const auto& s : states_)
        if (s->name == name) return s.get();
    return nullptr;
}
