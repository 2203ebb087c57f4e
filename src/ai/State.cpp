/*
 * Runs one update of a state for whichever controller is passed in: its actions first, then its
 * transitions, so decisions see what the actions changed.
 */
#include "ai/State.h"

#include "ai/Action.h"
#include "ai/Decision.h"
#include "ai/StateController.h"
#include "host/services/Log.h"

void State::UpdateState(StateController& controller) {
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (!actions[i]) {
            ReportEmpty("action", i);
            continue;
        }
        actions[i]->Act(controller);
    }
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        const Transition& t = transitions[i];
        if (!t.decision) {
            ReportEmpty("transition decision", i);
            continue;
        }
        if (t.decision->Deside(controller)) {
            // An empty trueState still ends the check; the controller just stays where it is.
            controller.TransitionToState(t.trueState);
            return;
        }
        controller.TransitionToState(t.falseState);
    }
}

void State::ReportEmpty(const char* what, std::size_t index) {
    // One flag covers actions and transitions, so a second empty entry in this state goes
    // unlogged.
    if (reported_) return;
    reported_ = true;
    Log::Error("State \"" + name + "\": " + what + " " + std::to_string(index) +
               " is empty; it is skipped");
}
