#pragma once

#include <string>

#include "app/replay/ReplayOptions.h"

namespace CLI {
class App;
}

// `islands replay FILE`: plays a recorded game back from its inputs, in the window or
// headless, printing the same event lines the recorded game printed.
class ReplayCommand {
public:
    static CLI::App& Add(CLI::App& app, ReplayOptions& options);
    static int Run(const ReplayOptions& options, const std::string& program);
};
