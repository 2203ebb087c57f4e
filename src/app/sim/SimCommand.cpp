#include "app/sim/SimCommand.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "app/sim/ProgressBar.h"
#include "app/sim/SimReport.h"
#include "content/GameContent.h"
#include "content/scene/GameSceneBuilder.h"
#include "engine/runtime/EngineSystems.h"
#include "engine/store/SaveStore.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "host/services/Random.h"
#include "host/services/Store.h"

namespace fs = std::filesystem;

namespace {
constexpr double kDt = 1.0 / 60.0;
constexpr int kFolderLevelsUp = 5;
constexpr float kAwakeDistance = 1e5f;  // beyond any map: every island stays switched on  // how
                                        // far above the program a "levels" folder is looked for
// Saved-game keys the sim sets before the start-up reads them.
const std::string kLoadKey = "load";
const std::string kLevelKey = "_level";

// Puts back the log sink and the store it replaced.
class Installed {
public:
    Installed(LogSink* sink, KeyValueStore* store)
        : sink_(Log::SetSink(sink)), store_(Store::Install(store)) {}
    ~Installed() {
        Store::Install(store_);
        Log::SetSink(sink_);
    }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

private:
    LogSink* sink_;
    KeyValueStore* store_;
};

template <class T>
bool ParseWhole(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [at, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc{} && at == end && !text.empty();
}

int Fail(ProgressBar& progress, const std::string& message) {
    progress.Clear();
    std::fprintf(stderr, "islands sim: %s\n", message.c_str());
    return 2;
}

std::string Clock(double seconds) {
    const long total = std::lround(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return text;
}
}  // namespace

CLI::App& SimCommand::Add(CLI::App& app, SimOptions& o) {
    CLI::App& sim = *app.add_subcommand(
        "sim",
        "Play a game without a window at a fixed 1/60 s a frame and print what happens in it: "
        "the start, conquests, the win or loss, and every --report seconds each team's spawns, "
        "income, spending and people; then a summary. The hero is not steered yet: the "
        "computer islands live their lives around it.");
    sim.add_option("--level", o.level,
                   "Level number to play, from 1 (default 1); the levels are "
                   "the level files in name order")
        ->type_name("N");
    sim.add_option("--seed", o.seed,
                   "Seed of the game's random numbers; the same seed and flags "
                   "replay the same game")
        ->type_name("S")
        ->capture_default_str();
    sim.add_option("--seconds", o.seconds, "Game time to play, in seconds")
        ->type_name("T")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    sim.add_option("--save", o.save,
                   "The saved game's SQLite file (default: $XDG_DATA_HOME/islands/save.db, the "
                   "desktop game's own save). A game still on at the end is saved there")
        ->type_name("PATH");
    sim.add_flag("--resume", o.resume, "Go on from the game saved in --save instead of a new game");
    sim.add_option("--levels", o.levels,
                   "Folder of the level files (default: $ISLANDS_LEVELS, else the levels folder "
                   "beside the program or above it)")
        ->type_name("DIR");
    sim.add_option("--report", o.reportEvery,
                   "Seconds of game time between the teams' lines; 0 "
                   "for none")
        ->type_name("T")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    sim.add_flag("--all-awake", o.allAwake,
                 "Keep every island's people switched on, wherever the camera is (the computer "
                 "islands then run their real AI instead of the off-screen simulation)");
    sim.add_flag("--no-progress", o.noProgress, "No progress bar on stderr");
    return sim;
}

std::optional<fs::path> SimCommand::FindLevels(const std::string& setting,
                                               const std::string& program) {
    if (!setting.empty()) return fs::path(setting);
    if (const char* env = std::getenv("ISLANDS_LEVELS"); env && *env) return fs::path(env);
    std::error_code ec;
    fs::path dir = fs::weakly_canonical(fs::path(program), ec).parent_path();
    if (ec) dir = fs::current_path(ec);
    for (int up = 0; up <= kFolderLevelsUp && !dir.empty(); ++up) {
        if (fs::is_directory(dir / "levels", ec)) return dir / "levels";
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    if (fs::is_directory("levels", ec)) return fs::path("levels");
    return std::nullopt;
}

int SimCommand::Run(const SimOptions& o, const std::string& program) {
    ProgressBar progress(stderr, !o.noProgress);

    std::uint64_t seed = 0;
    if (!ParseWhole(o.seed, seed))
        return Fail(progress,
                    "--seed: expected a whole number from 0 to 18446744073709551615, "
                    "got \"" +
                        o.seed + "\"");
    int level = 1;
    if (!o.level.empty() && (!ParseWhole(o.level, level) || level < 1))
        return Fail(progress, "--level: expected a level number from 1, got \"" + o.level + "\"");
    if (o.resume && !o.level.empty())
        return Fail(progress,
                    "--level cannot go with --resume: a saved game goes on in its own level");
    if (!std::isfinite(o.seconds) || o.seconds <= 0)
        return Fail(progress, "--seconds: expected a positive number of seconds");

    const std::optional<fs::path> folder = FindLevels(o.levels, program);
    if (!folder)
        return Fail(progress,
                    "no levels folder found beside the program or above it; give "
                    "--levels DIR or set ISLANDS_LEVELS");

    SimLogSink sink(progress);
    // Declared before the scene: the scene's objects point into the content.
    GameContent content;
    // The loader says what it finds itself; only what concerns this run is passed on: bad
    // files (which shift the numbering), and the warnings of the level played.
    CapturingLogSink loading;
    LogSink* previous = Log::SetSink(&loading);
    const LevelLoader::List list = content.LoadLevels(*folder);
    Log::SetSink(previous);
    if (content.levels.empty())
        return Fail(progress,
                    "no level can be played from " + folder->string() +
                        (list.problems.empty() ? "" : " (" + list.problems.front().Text() + ")"));
    for (const LevelProblem& problem : list.problems)
        sink.Write(LogSink::Level::Error, problem.Text());
    if (level > static_cast<int>(content.levels.size()))
        return Fail(progress, "--level " + std::to_string(level) + ": " + folder->string() +
                                  " has " + std::to_string(content.levels.size()) + " level" +
                                  (content.levels.size() == 1 ? "" : "s"));
    if (o.allAwake)
        for (LevelData& l : content.levels) {
            l.enableDistance = kAwakeDistance;
            l.disableDistance = 2 * kAwakeDistance;
        }
    if (!o.resume)
        for (const LevelProblem& warning : list.warnings)
            if (warning.file == content.levels[static_cast<std::size_t>(level - 1)].file)
                sink.Write(LogSink::Level::Warning, warning.Text());

    LogSink* outer = Log::SetSink(&sink);
    SaveStore save = SaveStore::Open(o.save);
    Log::SetSink(outer);
    KeyValueStore& store = save.store();
    if (o.resume && store.GetInt(kLoadKey, 0) != 1)
        return Fail(progress,
                    "--resume: no game to go on with in " +
                        (save.persistent() ? save.file().string() : std::string("memory")) +
                        " (a game is saved when a run ends with the game still on)");
    if (!o.resume) {
        store.SetInt(kLoadKey, 0);
        store.SetInt(kLevelKey, level);
    }

    Installed installed(&sink, &store);
    Random::InitState(seed);
    SimReport report(stdout, progress, o.reportEvery);
    {
        EngineSystems systems;
        Scene scene;
        scene.MakeCurrent();
        systems.Install(scene);
        GameSceneParts parts;
        GameSceneBuilder::Hooks hooks;
        hooks.beforeStart = [&report](GameSceneParts& p) { report.Attach(p); };
        scene.Load(GameSceneBuilder::Builder(content, &parts, hooks));

        const long frames = std::lround(o.seconds / kDt);
        const std::string total = Clock(static_cast<double>(frames) * kDt);
        for (long f = 0; f < frames && !report.ended(); ++f) {
            scene.Step(static_cast<float>(kDt));
            report.AfterFrame(scene.time());
            progress.Show(static_cast<double>(f + 1), static_cast<double>(frames),
                          Clock(scene.time()) + " / " + total);
        }
        report.Finish(scene.time());
        // The app's quit: a game still on saves itself; then the host flushes.
        scene.NotifyQuit();
        store.Flush();
        report.Summary(scene.time(), save.persistent() ? save.file().string() : std::string());
    }
    std::printf("log: %d errors, %d warnings\n", sink.errors, sink.warnings);
    return 0;
}
