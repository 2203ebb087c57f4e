#pragma once

#include <string>
#include <vector>

// The flags of `islands batch`, as given on the command line (checked by BatchCommand).
struct BatchOptions {
    std::string games = "10";  // games per level, a whole number from 1
    std::string jobs;          // games at a time, from 1; "" = the number of cores
    std::string level = "1";   // a level number from 1, or "all"
    std::string seed = "1";    // the first game's seed; game k of a level plays seed + k
    double maxMinutes = 30;    // game time at most per game, in minutes
    std::string csv;           // a CSV of every game to write; "" = none
    std::string reportFile;    // an HTML page of plots to write; "" = none
    std::string levels;        // the level files' folder; "" = found next to the program
    bool idle = false;         // games without the bot
    bool noProgress = false;   // no progress bar (otherwise one on stderr when it is a terminal)
    std::string botSkill = "expert";  // the bot's skill profile in every game
    std::string simProgram;           // the program run as `<program> sim ...`; "" = this one
    std::string tuning;               // the tuning file; "" = found as TuningChoice says
    std::vector<std::string> sets;    // --set PATH=VALUE, for every game
    std::vector<std::string> vary;    // --vary PATH=V1,V2,...: the sweep's axes, in order
    std::string plan;     // write the games' commands to this file instead of playing them
    std::string results;  // the plan's results folder; "" = beside the plan, named after it
    std::string collect;  // a plan's results folder to read instead of playing games
};
