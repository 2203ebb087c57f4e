#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "content/tuning/GameTuning.h"
#include "content/tuning/TuningPatch.h"

class GameContent;
namespace CLI {
class App;
}

// Which tuning `islands sim`, `batch` and `play` play with: the tuning file and the --set
// values over it, checked before anything starts, and how a run names what it used.
class TuningChoice {
public:
    // The --tuning FILE and --set PATH=VALUE (repeatable) flags of `command`.
    static void AddOptions(CLI::App& command, std::string& file, std::vector<std::string>& sets);

    struct Choice {
        std::string file;  // the file read; "" = the copy built into the program
        GameTuning tuning;
        TuningPatch overrides;            // the --set values, in order
        std::vector<std::string> errors;  // one line each; none when good
        bool ok() const { return errors.empty(); }
    };
    // `setting` (--tuning) when given, else $ISLANDS_TUNING, else tuning/game.json beside the
    // level folder, else beside the program or above it, else the built-in copy; then `sets`.
    static Choice Choose(const std::string& setting, const std::vector<std::string>& sets,
                         const std::filesystem::path& levelFolder, const std::string& program);
    // Puts the choice into `content` (before its scene is built).
    static void Use(const Choice& choice, GameContent& content);

    // What a game of `level` played with, for summaries: "tuning/game.json, hash 1a2b3c4d", then
    // the level's own values and the --set ones when there are any.
    static std::string Line(const Choice& choice, const GameContent& content, int level);
    // The same as one JSON object: {"file", "hash", "level": [...], "set": [...]}.
    static std::string Json(const Choice& choice, const GameContent& content, int level);
};
