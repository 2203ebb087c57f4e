#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Runs the built `islands` command as a child process with DISPLAY set, waits for it and
// keeps what it printed (standard output and error together).
struct AppProcess {
    int exitCode = -1;  // -1: did not start or was killed
    std::string output;

    // The `islands` binary of this build (next to the test program's build folder).
    static std::filesystem::path Binary();
    // `display` empty leaves DISPLAY unset. Gives up (exit code -1) after `limitSeconds`:
    // a hung window must not hang the suite.
    static AppProcess Run(const std::vector<std::string>& args, const std::string& display,
                          int limitSeconds = 240);
};
