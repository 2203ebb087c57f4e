#pragma once

#include <string>

#include "app/desktop/PlayOptions.h"

namespace CLI {
class App;
}

// `islands play`: the desktop game. Loads the level files, opens the saved game's SQLite
// file, builds the game's scene and runs it in a window (DesktopRunner) with the mouse as
// the finger. A game left running is saved when the window is closed or minimised, and the
// next start goes on with it; --level starts a new game at that level instead. Exits
// non-zero with a one-line message for bad flags, a folder without levels, or a window that
// cannot open (no display: `islands sim` plays without one).
class PlayCommand {
public:
    static CLI::App& Add(CLI::App& app, PlayOptions& options);
    // `program` is argv[0], for finding the level files. Returns the exit code.
    static int Run(const PlayOptions& options, const std::string& program);
};
