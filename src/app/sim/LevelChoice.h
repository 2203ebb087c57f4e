#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "content/level/LevelLoader.h"

class KeyValueStore;
namespace CLI {
class App;
}

// Which level `islands sim`, `batch` and `play` play: the level files' folder, the level
// number checked against what loaded, and the saved-game keys that start a new game there.
// One place, so that the three commands say the same of the same fault.
class LevelChoice {
public:
    // The --levels DIR flag of `command`, into `setting`.
    static void AddFolderOption(CLI::App& command, std::string& setting);
    // The level files' folder: `setting` when given, else $ISLANDS_LEVELS, else the first
    // "levels" folder next to the program or in one of the folders above it (a build tree
    // inside the sources finds the sources' levels). None: `error` says what to do.
    static std::optional<std::filesystem::path> Folder(const std::string& setting,
                                                       const std::string& program,
                                                       std::string& error);
    // Reads the folder's level files without logging; the caller says what concerns it.
    // `name` (a folder when `folder`, else a file) beside the program or up to five folders
    // above it, else in the working folder; empty when nowhere.
    static std::filesystem::path NearProgram(const std::string& program,
                                             const std::filesystem::path& name, bool folder);
    static LevelLoader::List LoadQuietly(const std::filesystem::path& folder);
    // "" when every level file of the folder was read and `level` (from 1; 0: none asked
    // for) is among them; else why not.
    static std::string Problem(const std::filesystem::path& folder, const LevelLoader::List& list,
                               int level);
    // Makes the next start-up a new game at `level` rather than the saved game.
    static void StartNewGame(KeyValueStore& store, int level);
    // "" when the saved game's level is one of the `levels` loaded; else what the start-up
    // will do instead (a number past the last draws a level at random, below 1 plays level 1).
    static std::string SavedLevelProblem(const KeyValueStore& store, std::size_t levels);
    // Whether the next start-up would resume a saved game.
    static bool HasSavedGame(const KeyValueStore& store);
};
