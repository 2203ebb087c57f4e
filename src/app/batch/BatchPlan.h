#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/batch/BatchGame.h"
#include "app/batch/BatchRunner.h"

// A batch played by another job runner: `islands batch --plan FILE` writes one shell command
// per game (its `islands sim --json ...`, writing its summary, its log and its exit status to
// files of its own in the results folder) and a manifest of the games beside them;
// `islands batch --collect DIR` reads the folder back into the games the batch would have
// told itself. The commands only need a POSIX shell: GNU parallel runs them as they stand,
// on this machine or on several (`--sshloginfile`, with the folders on a shared file system).
class BatchPlan {
public:
    // What the batch's tables and report say about the run as a whole.
    struct About {
        int games = 0;  // per level and variant
        std::uint64_t seed = 0;
        double maxMinutes = 0;
        bool idle = false;
        std::vector<std::string> variants;  // a sweep's, in order; empty when there is none
        std::string tuning;                 // the file and the --set values every game took
    };

    // The files of game `index` in `folder`, without their extension ("game-12-level1-seed5").
    static std::string Name(std::size_t index, const BatchRunner::Job& job);
    // `text` quoted for a POSIX shell.
    static std::string Quote(const std::string& text);

    // Makes `folder` for a plan's results: new or empty, so that no old result is collected.
    // "" when done, else what went wrong.
    static std::string MakeFolder(const std::filesystem::path& folder);
    // Writes the commands to `plan` (opened by the caller) and the manifest to `folder` (made
    // by MakeFolder). "" when done, else what went wrong.
    static std::string Write(std::FILE* plan, const std::filesystem::path& folder,
                             const std::filesystem::path& program,
                             const std::vector<std::string>& simArgs,
                             const std::vector<BatchRunner::Job>& jobs, const About& about);

    struct Collected {
        std::vector<BatchGame> games;  // in the plan's order; a game without a result fails
        About about;
        int missing = 0;    // games that have not run (or not finished) yet
        std::string error;  // the folder is not a plan's; "" when read
    };
    static Collected Collect(const std::filesystem::path& folder);

    static constexpr const char* kManifest = "plan.json";
};
