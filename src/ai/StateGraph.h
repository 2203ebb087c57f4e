#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "ai/Action.h"
#include "ai/Decision.h"
#include "ai/State.h"

// The owner of one AI graph: its states and the action and decision assets they point at.
// Controllers hold plain pointers into it, so it must outlive every controller that runs it
// (the scene's content keeps its graphs for the life of the scene). Moving a graph keeps
// every pointer valid; it cannot be copied.
class StateGraph {
public:
    StateGraph() = default;
    StateGraph(StateGraph&&) = default;
    StateGraph& operator=(StateGraph&&) = default;
    StateGraph(const StateGraph&) = delete;
    StateGraph& operator=(const StateGraph&) = delete;

    State* start = nullptr;  // the state a controller's template starts in

    State& AddState(std::string name);
    // A new action or decision asset owned by the graph.
    template <class T, class... Args>
    T& Add(Args&&... args) {
        static_assert(std::is_base_of_v<Action, T> || std::is_base_of_v<Decision, T>,
                      "a graph owns actions and decisions only");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        if constexpr (std::is_base_of_v<Action, T>)
            actions_.push_back(std::move(owned));
        else
            decisions_.push_back(std::move(owned));
        return ref;
    }

    // The first state with that name, or none.
    State* Find(const std::string& name) const;
    const std::vector<std::unique_ptr<State>>& states() const { return states_; }

private:
    std::vector<std::unique_ptr<State>> states_;
    std::vector<std::unique_ptr<Action>> actions_;
    std::vector<std::unique_ptr<Decision>> decisions_;
};
