#pragma once

#include <string>

#include "app/batch/BatchOptions.h"

namespace CLI {
class App;
}

// `islands batch`: many independent games per level, seeds S, S+1, ... S+N-1, each one an
// `islands sim --json` child process, J at a time. Prints one table per batch (a row per
// level: games, failures, wins, win rate, median and 90th percentile of the won games' game
// time, mean conquests), and writes a CSV of every game and an HTML page of plots when asked.
// Every flag is checked, and the output files opened, before the first game starts; a bad
// one ends the run with one line and a non-zero exit. Children that fail are counted as
// failures, never as losses, and make the exit code 1.
class BatchCommand {
public:
    static CLI::App& Add(CLI::App& app, BatchOptions& options);
    // `program` is argv[0], for finding the level files. Returns the exit code.
    static int Run(const BatchOptions& options, const std::string& program);
};
