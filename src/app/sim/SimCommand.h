#pragma once

#include <string>

#include "app/sim/SimOptions.h"

namespace CLI {
class App;
}

// `islands sim`: a headless game on the real engine at a fixed 1/60 s per frame. It loads
// the level files, opens the saved game's SQLite file, builds the game's scene and steps it
// for the given game time, printing the game's events on stdout (and a progress bar on
// stderr when that is a terminal), then quits the way the app quits: a game still on is
// saved, so that --resume goes on from there. Exits non-zero with a one-line message for bad
// flags, a folder without levels or a missing saved game. The bot plays Blue unless --idle.
class SimCommand {
public:
    // Adds the subcommand and its flags to `app`; the flags land in `options`.
    static CLI::App& Add(CLI::App& app, SimOptions& options);
    // Runs it; `program` is argv[0], for finding the level files. Returns the exit code.
    static int Run(const SimOptions& options, const std::string& program);
};
