#pragma once

#include <cstdint>
#include <string>

// The flags of `islands sim`, as given on the command line (checked by SimCommand).
struct SimOptions {
    std::string level;        // "" = level 1 (a whole number from 1)
    std::string seed = "1";   // a whole number; the same seed and flags replay the same game
    double seconds = 60;      // game time, at a fixed 1/60 s per frame
    std::string save;         // the saved game's file; "" = the user's data folder
    bool resume = false;      // start from the saved game in `save`
    std::string levels;       // the level files' folder; "" = found next to the program
    double reportEvery = 30;  // seconds of game time between the aggregate lines
    // Every island's people stay switched on wherever the camera is, so that the computer
    // islands run their real AI rather than the off-screen simulation of their depots.
    bool allAwake = false;
    bool noProgress = false;  // no progress bar (otherwise one on stderr when it is a terminal)
};
