#pragma once

#include <string>
#include <vector>

// The flags of `islands sim`, as given on the command line (checked by SimCommand).
struct SimOptions {
    std::string level;        // "" = level 1 (a whole number from 1)
    std::string seed = "1";   // a whole number; the same seed and flags replay the same game
    double maxMinutes = 30;   // game time at most, in minutes, at a fixed 1/60 s per frame
    double seconds = 0;       // hidden alias of maxMinutes in seconds; 0 = not given
    std::string save;         // the saved game's file; "" = the user's data folder
    bool resume = false;      // start from the saved game in `save`
    std::string levels;       // the level files' folder; "" = found next to the program
    double reportEvery = 30;  // seconds of game time between the teams' lines; 0 = none
    double pauseEvery = 0;    // seconds of game time between app pauses; 0 = none
    bool idle = false;        // no bot: nobody steers Blue
    bool json = false;        // the summary as one JSON object on stdout, the events on stderr
    std::string reportFile;   // an HTML page of plots to write at the end; "" = none
    // Every island's people stay switched on wherever the camera is, so that the computer
    // islands run their real AI rather than the off-screen simulation of their depots.
    bool allAwake = false;
    bool noProgress = false;  // no progress bar (otherwise one on stderr when it is a terminal)
    std::string tuning;       // the tuning file; "" = found as TuningChoice says
    std::vector<std::string> sets;    // --set PATH=VALUE, in order
    std::string botSkill = "expert";  // the bot's skill profile: novice, casual or expert
};
