/*
 * Turns stop signals into a number the run can poll: the constructor installs the handler, which
 * stores the first signal, and the destructor restores the earlier actions.
 */
#include "app/sim/StopSignals.h"

#include <signal.h>

#include <iterator>

namespace {
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void OnIslandsStopSignal(int signal) {
    // The second signal gets its default action and is raised again; being blocked inside its own
    // handler, it strikes on return.
    if (stopSignal != 0) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    stopSignal = signal;
}
}  // namespace

StopSignals::StopSignals() {
    static_assert(std::size(kSignals) == std::size(decltype(previous_){}));
    stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = OnIslandsStopSignal;
    sigemptyset(&action.sa_mask);
    // Lets interrupted system calls resume where they can.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &action, &previous_[i]);
}

StopSignals::~StopSignals() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &previous_[i], nullptr);
}

int StopSignals::stopped() { return stopSignal; }

std::string StopSignals::Name(int signal) {
    return signal == SIGTERM  ? "SIGTERM"
           : signal == SIGINT ? "SIGINT"
           : signal == SIGHUP ? "SIGHUP"
                              : "signal " + std::to_string(signal);
}
