#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "content/level/LevelProblem.h"
#include "content/tuning/GameTuning.h"
#include "content/tuning/TuningPatch.h"

// Reads tuning files (tuning/README.md describes them) into a GameTuning: the level files'
// format, every value required, each problem naming the file, the JSON pointer and what was
// expected there. Nothing is thrown or logged; the caller says what it found.
class TuningLoader {
public:
    struct Result {
        std::optional<GameTuning> tuning;  // set exactly when `problems` is empty
        std::vector<LevelProblem> problems;
        bool ok() const { return tuning.has_value(); }
        std::string Message() const;  // every problem's Text(), one a line
    };

    // `file` is only the name problems give.
    static Result Parse(const std::string& text, const std::string& file);
    static Result Load(const std::filesystem::path& file);

    // tuning/game.json as it was when the program was built.
    static const char* ShippedText();
    // The values of ShippedText() (read once). Were it ever bad, the problems are logged as
    // errors and the classes' defaults are used; a test keeps it good.
    static const GameTuning& Shipped();

    // One `path=value` of `flag` (--set, --vary): the value as JSON ("60", "[14, 19]",
    // "[\"Ground\"]"; a word that is not JSON is taken as a text, so `deerStats.mask=Ground`
    // works). Nothing when bad, with `error` the line saying what was expected.
    static std::optional<TuningSetting> Setting(const std::string& text, const std::string& flag,
                                                std::string& error);
};
