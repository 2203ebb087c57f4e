/*
 * Plays a record file back and reports on the game as it goes. Run reads the record, warns where
 * build or tuning differ, loads the levels and sets up a new game in a store of its own. It then
 * takes one of two paths, a HeadlessGame stepped in a loop or a DesktopRunner with hooks. Both
 * feed InputPlayback just before each step, let the report look after it, and end with the hero's
 * line.
 */
#include "app/replay/ReplayCommand.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <optional>

#include "app/bot/HeadlessGame.h"
#include "app/desktop/DesktopRunner.h"
#include "app/replay/BuildVersion.h"
#include "app/replay/InputPlayback.h"
#include "app/replay/InputRecord.h"
#include "app/sim/LevelChoice.h"
#include "app/sim/ProgressBar.h"
#include "app/sim/SimReport.h"
#include "content/GameContent.h"
#include "content/scene/GameSceneBuilder.h"
#include "engine/runtime/EngineSystems.h"
#include "engine/store/SaveStore.h"
#include "host/scene/Scene.h"
#include "host/services/Random.h"
#include "host/services/Store.h"
#include "host/ui/Screen.h"

namespace {

// The seconds between the teams' lines, as `islands play --record` prints them.
constexpr double kReportEvery = 30;

// 2 is the status of a replay that could not start; once it runs, the status is 0 when headless,
// else the runner's own.
int Fail(const std::string& message) {
    std::fprintf(stderr, "islands replay: %s\n", message.c_str());
    return 2;
}

}  // namespace

CLI::App& ReplayCommand::Add(CLI::App& app, ReplayOptions& o) {
    CLI::App& replay = *app.add_subcommand(
        "replay",
        "Play back a game recorded with `islands play --record FILE`: the same level, seed and "
        "pointer inputs at the same fixed steps, so the same game and the same event lines; "
        "in a window (the mouse does not reach the game) or, with --headless, without one as "
        "fast as it goes. A record from another build is played, but said to be first.");
    replay.add_option("FILE", o.file, "The record to play back")->required()->type_name("FILE");
    replay.add_flag("--headless", o.headless, "No window: play it back as fast as it goes");
    LevelChoice::AddFolderOption(replay, o.levels);
    return replay;
}

int ReplayCommand::Run(const ReplayOptions& o, const std::string& program) {
    std::string error;
    const std::optional<InputRecord> record = InputRecord::Read(o.file, error);
    if (!record) return Fail(error);
    // A difference only warns. Two builds that both say "unknown" compare equal, so they pass
    // without a word.
    if (record->version != BuildVersion())
        std::fprintf(stderr,
                     "islands replay: %s was recorded by build %s, this is build %s: the game "
                     "may play out differently\n",
                     o.file.c_str(), record->version.c_str(), BuildVersion());
    // The record keeps only where the tuning came from, not its values, so they can't be restored
    // here.
    if (record->tuning != "built-in")
        std::fprintf(stderr,
                     "islands replay: %s was played with tuning \"%s\"; this build plays its "
                     "built-in values\n",
                     o.file.c_str(), record->tuning.c_str());

    const std::optional<std::filesystem::path> folder =
        LevelChoice::Folder(o.levels, program, error);
    if (!folder) return Fail(error);
    // Declared before the game: the scene's objects point into the content.
    GameContent content;
    const LevelLoader::List list = LevelChoice::LoadQuietly(*folder);
    // Parse has refused levels below 1; the upper end depends on the folder and is checked here.
    if (const std::string problem = LevelChoice::Problem(*folder, list, record->level);
        !problem.empty())
        return Fail(o.file + ": " + problem);
    content.levels = list.levels;

    SaveStore save = SaveStore::Scratch();
    KeyValueStore& store = save.store();
    // The level goes in through the store, which both paths below hand on.
    LevelChoice::StartNewGame(store, record->level);
    ProgressBar noBar(stdout, false);
    SimReport report(stdout, noBar, kReportEvery);
    InputPlayback playback(*record);

    if (o.headless) {
        playback.ApplyScreen();
        HeadlessGame::Options options;
        options.seed = record->seed;
        options.bot = false;
        options.beforeStart = [&report](GameSceneParts& p) { report.Attach(p); };
        HeadlessGame game(content, store, std::move(options));
        // BeforeStep returns false once the recorded steps are used up, so the game takes exactly
        // record->steps steps.
        while (playback.BeforeStep(game.systems().events())) {
            game.Step();
            report.AfterFrame(game.time());
        }
        report.Finish(game.time());
        report.Note(game.time(), InputPlayback::HeroText(game.parts()));
        return 0;
    }

    DesktopOptions window;
    window.title = "Islands replay";
    // A recorded width of 9000 asks for a window of 8192. Any difference from the record's screen
    // is reported at the first build below.
    window.width = std::clamp(record->width, 120, 8192);
    window.height = std::clamp(record->height, 120, 8192);
    window.mouseIsFinger = false;
    window.fixedStep = true;
    // As `islands play` starts a game: the store and the seed first, then the engine.
    const struct Installed {
        KeyValueStore* previous;
        // Puts the earlier store back on every way out. It is declared before the engine and the
        // scene, so it runs after they are destroyed, and before `save` goes.
        ~Installed() { Store::Install(previous); }
    } installed{Store::Install(&store)};
    Random::InitState(record->seed);
    EngineSystems systems;
    Scene scene;
    // Ends the run after the last recorded step; the step hook given to Run ignores what
    // BeforeStep returns.
    window.stopAfterStep = [&] {
        report.AfterFrame(scene.time());
        return playback.done();
    };
    GameSceneBuilder::Hooks hooks;
    bool first = true;
    GameSceneParts parts;
    hooks.beforeStart = [&](GameSceneParts& p) {
        // Kept for the hero's line after the run; a later build of the scene replaces it.
        parts = p;
        // Only the first build is compared with the starting screen, since recorded screen changes
        // may have altered the size by a later one.
        if (first) {
            first = false;
            if (Screen::width() != record->width || Screen::height() != record->height)
                std::fprintf(stderr,
                             "islands replay: the window is %dx%d pixels, the record's screen "
                             "%dx%d: the game may play out differently\n",
                             Screen::width(), Screen::height(), record->width, record->height);
            // The display's own values, as the record's display gave them.
            if (record->nativeWidth > 0 && record->nativeHeight > 0)
                Screen::SetNativeResolution(record->nativeWidth, record->nativeHeight);
            Screen::SetDpi(record->dpi);
        }
        report.Attach(p);
    };
    DesktopRunner runner(window);
    const int status =
        runner.Run(scene, systems, store, GameSceneBuilder::Builder(content, nullptr, hooks),
                   [&](Scene&) { playback.BeforeStep(systems.events()); });
    report.Finish(scene.time());
    report.Note(scene.time(), InputPlayback::HeroText(parts));
    return status;
}
