#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/batch/BatchGame.h"

// Runs a batch's games as child processes of `program sim --json ...`, `jobs` at a time.
// Children, not threads: the scene, the store and the random source are process-wide. Each
// child saves to its own file in `workDir` (never the desktop's saved game) and writes its
// stdout and stderr there; the files are the caller's to remove with the folder.
class BatchRunner {
public:
    struct Job {
        int level = 0;
        std::uint64_t seed = 0;
        int variant = 0;
        std::vector<std::string> args;  // the game's own, after the batch's simArgs
    };

    // `simArgs` go after `sim` and before each game's own --level, --seed and --save.
    BatchRunner(std::filesystem::path program, std::vector<std::string> simArgs,
                std::filesystem::path workDir, int jobs);

    // The games in the order of `jobs`, whatever order they finish in. `onDone(done, total)`
    // is called as each one ends. Once `stopped()` says so, no game is started, the running
    // children are sent SIGTERM (SIGKILL if they linger) and reaped, and every game that
    // had not finished by then is left unfinished.
    std::vector<BatchGame> Run(const std::vector<Job>& jobs,
                               const std::function<void(int, int)>& onDone,
                               const std::function<bool()>& stopped = {}) const;

    // Reads a child's outcome from its exit status and what it printed.
    static BatchGame Outcome(const Job& job, int status, const std::string& out,
                             const std::string& err);

private:
    std::filesystem::path program_;
    std::vector<std::string> simArgs_;
    std::filesystem::path workDir_;
    int jobs_;
};
