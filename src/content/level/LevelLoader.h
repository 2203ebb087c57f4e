#pragma once

#include <cstddef>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "content/level/LevelData.h"
#include "content/level/LevelProblem.h"

// Reads level files (levels/README.md describes them) into LevelData. A bad file is rejected
// with every problem found in it, each naming the file, the JSON pointer and what was
// expected there; every problem is also logged as an error, every warning as a warning.
// Nothing is thrown.
//
// A file is checked in two passes: its fields (types, ranges, kinds, missing and unknown
// fields, repeated keys), then, when those are sound, where things stand (LevelChecks).
class LevelLoader {
public:
    struct Result {
        std::optional<LevelData> level;  // set exactly when `problems` is empty
        std::vector<LevelProblem> problems;
        std::vector<LevelProblem> warnings;  // of a good level: allowed, worth knowing
        bool ok() const { return level.has_value(); }
        std::string Message() const;  // every problem's Text(), one a line
    };

    // The level list: every *.json file of a folder, sorted by file name (level 1 first).
    struct List {
        std::vector<LevelData> levels;       // the good files, in order
        std::vector<LevelProblem> problems;  // of every bad file, and of the folder itself
        std::vector<LevelProblem> warnings;  // of the good files
        bool ok() const { return problems.empty() && !levels.empty(); }
        std::string Message() const;
    };

    // The largest level file read (bytes): the game's own are a few kilobytes.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

    // `file` is only the name problems give (e.g. "levels/03.json").
    static Result Parse(const std::string& text, const std::string& file);
    static Result Load(const std::filesystem::path& file);
    // A missing folder, or one without level files, is a problem too. Other files (the
    // README) are left alone.
    static List LoadFolder(const std::filesystem::path& folder);

    // The JSON of a file in the level files' format (the tuning files share it), or nothing
    // with the one problem that stopped the parse (its line and column) or the keys given twice,
    // appended to `problems`. Nothing is logged.
    static std::optional<nlohmann::json> ReadJson(const std::string& text, const std::string& file,
                                                  std::vector<LevelProblem>& problems);

private:
    static Result Reject(std::vector<LevelProblem> problems);
};
