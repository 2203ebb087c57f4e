/*
 * Finds the level files, loads them and judges whether a level can be played, and keeps the two
 * store keys that say how a game starts. A replay goes from Folder to LoadQuietly to Problem, and
 * calls StartNewGame once Problem has come back empty. The saved-game checks read the same two
 * keys.
 */
#include "app/sim/LevelChoice.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <system_error>

#include "app/sim/Flags.h"
#include "host/services/Log.h"
#include "host/services/Store.h"

namespace fs = std::filesystem;

namespace {
// How far above the program the levels and the tuning are looked for.
constexpr int kFolderLevelsUp = 5;
// The start-up's own keys: "load" = 1 resumes the saved game, "_level" is where a new one
// begins.
const std::string kLoadKey = "load";
const std::string kLevelKey = "_level";
}  // namespace

void LevelChoice::AddFolderOption(CLI::App& command, std::string& setting) {
    command
        .add_option("--levels", setting,
                    "Folder of the level files (default: $ISLANDS_LEVELS, else the levels folder "
                    "beside the program or above it)")
        ->type_name("DIR");
}

std::optional<fs::path> LevelChoice::Folder(const std::string& setting, const std::string& program,
                                            std::string& error) {
    // A folder given by flag or environment is returned unchecked, and an empty variable counts as
    // not set; only the search near the program tests that the folder is there.
    if (!setting.empty()) return fs::path(setting);
    if (const char* env = std::getenv("ISLANDS_LEVELS"); env && *env) return fs::path(env);
    if (fs::path found = NearProgram(program, "levels", true); !found.empty()) return found;
    error =
        "no levels folder found beside the program or above it; give --levels DIR or set "
        "ISLANDS_LEVELS";
    return std::nullopt;
}

fs::path LevelChoice::NearProgram(const std::string& program, const fs::path& name, bool folder) {
    std::error_code ec;
    const auto is = [&](const fs::path& p) {
        return folder ? fs::is_directory(p, ec) : fs::is_regular_file(p, ec);
    };
    // Starts at the program's own folder, with links resolved. For build/bin/islands the loop
    // tries build/bin/levels, then build/levels, and so on, six folders at most.
    fs::path dir = fs::weakly_canonical(fs::path(program), ec).parent_path();
    if (ec) dir = fs::current_path(ec);
    for (int up = 0; up <= kFolderLevelsUp && !dir.empty(); ++up) {
        if (is(dir / name)) return dir / name;
        // The root is its own parent; without this the loop would test it again.
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    // A last try, relative to the working directory.
    if (is(name)) return name;
    return {};
}

LevelLoader::List LevelChoice::LoadQuietly(const fs::path& folder) {
    CapturingLogSink quiet;
    // The swap must be undone before `quiet` goes out of scope, or Log would be left with a dead
    // sink. Bad files are still told by list.problems.
    LogSink* previous = Log::SetSink(&quiet);
    LevelLoader::List list = LevelLoader::LoadFolder(folder);
    Log::SetSink(previous);
    return list;
}

std::string LevelChoice::Problem(const fs::path& folder, const LevelLoader::List& list, int level) {
    const std::size_t count = list.levels.size();
    if (count == 0)
        return "no level can be played from " + folder.string() +
               (list.problems.empty() ? "" : " (" + list.problems.front().Text() + ")");
    // The levels are numbered by the files that can be read: past a bad one, every level
    // would be played under another number than its file's.
    if (!list.problems.empty())
        return "a level file in " + folder.string() + " cannot be read (" +
               list.problems.front().Text() +
               "); the levels after it would take other numbers, so none is played until it "
               "is mended";
    // With 9 levels, 9 is allowed and 12 is refused. A level below 1 passes here, so it has to be
    // ruled out beforehand.
    if (level > static_cast<int>(count))
        return "--level " + std::to_string(level) + ": " + folder.string() + " has " +
               std::to_string(count) + " level" + (count == 1 ? "" : "s");
    return "";
}

void LevelChoice::StartNewGame(KeyValueStore& store, int level) {
    // Cleared as well as setting the level, since a 1 left in the store would resume the saved
    // game.
    store.SetInt(kLoadKey, 0);
    store.SetInt(kLevelKey, level);
}

std::string LevelChoice::SavedLevelProblem(const KeyValueStore& store, std::size_t levels) {
    const int saved = store.GetInt(kLevelKey, 1);
    // Tested for 1 or more before the cast, as a negative number would turn into a huge one. A
    // store without the key counts as level 1.
    if (saved >= 1 && static_cast<std::size_t>(saved) <= levels) return "";
    const std::string said =
        "the saved game's level (\"" + kLevelKey + "\") is " + std::to_string(saved) + ", but ";
    if (saved < 1) return said + "levels count from 1; the game goes on in level 1";
    return said + "there " + (levels == 1 ? "is " : "are ") +
           Flags::Count(static_cast<long long>(levels), "level") +
           "; the game goes on in a level drawn at random";
}

bool LevelChoice::HasSavedGame(const KeyValueStore& store) {
    return store.GetInt(kLoadKey, 0) == 1;
}
