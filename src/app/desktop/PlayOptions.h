#pragma once

#include <string>
#include <vector>

#include "app/desktop/DesktopOptions.h"

// The flags of `islands play`, as given on the command line (checked by PlayCommand).
struct PlayOptions {
    std::string level;   // "" = go on with the saved game (or its level); else a new game there
    std::string seed;    // "" = a fresh seed each start (1 for scripted runs)
    std::string save;    // the saved game's file; "" = the user's data folder
    std::string levels;  // the level files' folder; "" = found next to the program
    std::vector<std::string> at;      // scripted inputs, FRAME:ACTION[:ARGUMENT]
    bool demo = false;                // the front-end's own small scene instead of the game
    bool bot = false;                 // the bot plays Blue; the mouse does not reach the game
    std::string tuning;               // the tuning file; "" = found as TuningChoice says
    std::vector<std::string> sets;    // --set PATH=VALUE, in order
    std::string botSkill = "expert";  // with --bot: its skill profile
    double maxMinutes = 30;  // with --bot at a level: the game time it plays at most, as sim's
    std::string record;      // a file to keep the game's inputs in, for `islands replay`; "" = none
    DesktopOptions window;
};
