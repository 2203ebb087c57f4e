#pragma once

#include <csignal>
#include <string>

// SIGTERM, SIGINT and SIGHUP for the lifetime of a run of `islands sim` or `batch`: the
// first asks the run to stop (it polls stopped()), saving and telling what it did as at its
// end; a second ends the process at once, as if nothing handled it. The handlers it
// replaced are put back when it goes.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The first stop signal that came; 0: none.
    static int stopped();
    // "SIGTERM", "SIGINT", "SIGHUP".
    static std::string Name(int signal);

private:
    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
    struct sigaction previous_[3]{};
};
