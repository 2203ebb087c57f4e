/*
 * Declares the options of `islands play` and runs the game they describe in a window. Add ties the
 * options to a PlayOptions; Run then checks them together, loads levels and tuning, opens the save
 * and the profile, seeds the random numbers and builds the scene's surroundings. From there it
 * takes one of four ways: the demo scene, a recorded game (Record), a plain game, or a game played
 * by the bot. The objects in Run lean on ones declared earlier, so the order of its declarations
 * is also the order of their lifetimes, reversed at the end.
 */
#include "app/desktop/PlayCommand.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <system_error>

#include "app/bot/Bot.h"
#include "app/bot/HeadlessGame.h"
#include "app/desktop/BotSummary.h"
#include "app/desktop/DemoScene.h"
#include "app/desktop/DesktopRunner.h"
#include "app/desktop/Installed.h"
#include "app/replay/BuildVersion.h"
#include "app/replay/InputPlayback.h"
#include "app/replay/InputRecorder.h"
#include "app/sim/Flags.h"
#include "app/sim/LevelChoice.h"
#include "app/sim/ProgressBar.h"
#include "app/sim/SimReport.h"
#include "app/sim/TuningChoice.h"
#include "content/GameContent.h"
#include "content/scene/GameSceneBuilder.h"
#include "engine/runtime/EngineSystems.h"
#include "engine/store/ProfileStore.h"
#include "engine/store/SavePaths.h"
#include "engine/store/SaveStore.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "host/services/Profile.h"
#include "host/services/Random.h"
#include "host/services/Store.h"

namespace {

// The seconds between the teams' lines, as `islands sim` prints them by default.
constexpr double kSimReportEvery = 30;

// Gives back the exit status, so that callers can report a problem and leave with `return
// Fail(...)`.
int Fail(const std::string& message) {
    std::fprintf(stderr, "islands play: %s\n", message.c_str());
    return 2;
}

// A person's game, its inputs kept for `islands replay` and its event lines printed as sim
// prints them.
int Record(const std::string& file, DesktopOptions window, int level, std::uint64_t seed,
           GameContent& content, Scene& scene, EngineSystems& systems, KeyValueStore& store) {
    InputRecord header;
    header.version = BuildVersion();
    header.level = level;
    header.seed = seed;
    InputRecorder recorder(header);
    // Written at the end; a file that cannot be written is told now, before the game.
    {
        // The record holds its header and no inputs yet. The same path is written again after the
        // game, so a bad path costs the player an error message, not a whole game.
        std::string error;
        if (!recorder.record().Write(file, error)) return Fail("--record " + error);
    }
    // SimReport takes a progress bar to work with; this one is switched off.
    ProgressBar noBar(stdout, false);
    SimReport report(stdout, noBar, kSimReportEvery);
    GameSceneParts parts;
    // The inputs belong to steps, so a replay can only match if the steps have the same length
    // whatever the display's speed.
    window.fixedStep = true;
    // The hooks in this function hold references to its locals, so they must not be called once it
    // has returned.
    window.onPointer = [&recorder](DesktopOptions::Pointer kind, Vector2 at) {
        using Kind = InputRecord::Input::Kind;
        recorder.Pointer(kind == DesktopOptions::Pointer::Down ? Kind::Down
                         : kind == DesktopOptions::Pointer::Up ? Kind::Up
                                                               : Kind::Move,
                         at);
    };
    window.stopAfterStep = [&] {
        // After the record has ended the person may play on; those steps must not add event lines
        // or a second ending.
        if (recorder.stopped()) return false;
        report.AfterFrame(scene.time());
        // AfterFrame has to come first, since it may be what brings the end. The hero's text is
        // taken at this very step, as play goes on and would change it.
        if (report.ended()) {
            recorder.Stop();
            report.Finish(scene.time());
            report.Note(scene.time(), InputPlayback::HeroText(parts));
        }
        return false;  // the person plays on; the record has ended
    };
    GameSceneBuilder::Hooks hooks;
    // Runs for a game that is about to start. Once the record has ended, a further game leaves
    // `parts` and the report tied to the recorded one.
    hooks.beforeStart = [&](GameSceneParts& built) {
        recorder.Start();
        if (recorder.stopped()) return;
        parts = built;
        report.Attach(built);
    };
    // Made from `window` after its hooks and fixed step are set, so that the runner gets them.
    DesktopRunner runner(window);
    const int status =
        runner.Run(scene, systems, store, GameSceneBuilder::Builder(content, nullptr, hooks),
                   [&](Scene&) { recorder.BeforeStep(); });
    // The window was closed before the game ended, so the ending that stopAfterStep would have
    // written is made up for here. The check keeps it from being written twice.
    if (!recorder.stopped()) {
        recorder.Stop();
        report.Finish(scene.time());
        report.Note(scene.time(), InputPlayback::HeroText(parts));
    }
    std::fflush(stdout);
    std::string error;
    // This write brings in the inputs. If it fails, the status is 2 in place of the runner's own.
    if (!recorder.record().Write(file, error)) return Fail("--record " + error);
    Log::Message("islands play: the game's inputs are in " + file + " (islands replay " + file +
                 ")");
    return status;
}

}  // namespace

// CLI11 keeps references to the fields of `o` and fills them when `app` parses, so `o` must live
// until then. What depends on several options at once is checked in Run, not here.
CLI::App& PlayCommand::Add(CLI::App& app, PlayOptions& o) {
    CLI::App& play = *app.add_subcommand(
        "play",
        "Play the game in a window: drag with the left mouse button, a finger or a gamepad's "
        "left stick to walk; click, tap or press the gamepad's south button for the buttons. Esc "
        "or Start pauses (the pause screen leads to the settings: volume, music, haptics, a "
        "colour-blind-safe palette, window size), F3 shows the debug overlay. Closing or "
        "minimising the window saves a game still on; the next start goes on with it.");
    play.add_option("--level", o.level,
                    "Start a new game at this level, from 1 (default: go on "
                    "with the saved game)")
        ->type_name("N");
    play.add_option("--seed", o.seed,
                    "Seed of the game's random numbers (default: a fresh one "
                    "each start, 1 for scripted runs)")
        ->type_name("S");
    play.add_option("--save", o.save,
                    "The saved game's SQLite file (default: $XDG_DATA_HOME/islands/save.db; "
                    "with --frames or --bot: a scratch save in memory)")
        ->type_name("PATH");
    LevelChoice::AddFolderOption(play, o.levels);
    TuningChoice::AddOptions(play, o.tuning, o.sets);
    play.add_option("--width", o.window.width,
                    "Window width in screen points (default: 540 x 960 where the display holds "
                    "it, else the largest 9:16 window that fits; then the size the window was "
                    "last left at). Given alone, the height keeps 9:16")
        ->type_name("W")
        ->check(CLI::Range(120, 8192));
    play.add_option("--height", o.window.height, "Window height in screen points (see --width)")
        ->type_name("H")
        ->check(CLI::Range(120, 8192));
    play.add_option("--frames", o.window.frames,
                    "Scripted run: exactly N frames of 1/60 s, as fast as they draw, then close "
                    "the window (draws off screen where there is no display)")
        ->type_name("N")
        ->check(CLI::PositiveNumber);
    play.add_option("--undrawn", o.window.undrawn,
                    "With --frames: play the first N frames without drawing them, to reach a "
                    "late moment of a long game quickly; below --frames")
        ->type_name("N")
        ->check(CLI::NonNegativeNumber);
    play.add_option("--screenshot", o.window.screenshot,
                    "With --frames: write a PNG of the window after the last frame")
        ->type_name("FILE");
    play.add_option("--record-sound", o.window.recordSound,
                    "With --frames: mix the game's sound off line, 1/60 s of samples a frame, "
                    "into this WAV file (16-bit mono, 48 kHz) instead of the sound card")
        ->type_name("FILE");
    play.add_option("--at", o.at,
                    "With --frames: feed the window an input at a frame, FRAME:ACTION[:ARG]; "
                    "actions: click:WIDGET, tap:WIDGET, press:X,Y, move:X,Y, release:X,Y (the "
                    "mouse, window points "
                    "from the top-left), touch:X,Y[,F], drag:X,Y[,F], lift:X,Y[,F] (finger F of a "
                    "touch screen), stick:X,Y, button:south|start (a gamepad), resize:W,H, "
                    "minimize, restore, close, key:NAME. Repeatable")
        ->type_name("INPUT");
    play.add_flag("--debug", o.window.debugOverlay, "Open with the debug overlay shown");
    play.add_flag("--demo", o.demo, "The front-end's own small scene instead of the game");
    play.add_flag("--bot", o.bot,
                  "The computer plays Blue in the window, through the same touches and buttons "
                  "a person uses. The mouse then does not reach the game (Esc, a click on the "
                  "pause screen, minimising and closing the window work as ever); at the end a "
                  "line on standard output says what the bot did. With --level (and --seed) it "
                  "plays exactly the game `islands sim` plays with them, at the same fixed "
                  "steps, prints the same event lines, and closes the window at the game's end "
                  "(or after --max-minutes, as sim does)");
    // The default shown in the help is the value the field holds at this moment.
    play.add_option("--max-minutes", o.maxMinutes,
                    "With --bot and --level: the game time to play at most, in minutes, as "
                    "`islands sim --max-minutes`")
        ->type_name("M")
        ->capture_default_str();
    play.add_option("--bot-skill", o.botSkill,
                    "With --bot: how well it plays, novice, casual or expert (see islands sim "
                    "--help)")
        ->type_name("SKILL")
        ->capture_default_str();
    play.add_option("--record", o.record,
                    "Keep the game's inputs in FILE (with the level, seed, tuning and build) for "
                    "`islands replay FILE`; needs --level (a new game). The game then steps a "
                    "fixed 1/60 s a frame, and the event lines `islands sim` prints go to "
                    "standard output; the record ends at the game's end or the window's close")
        ->type_name("FILE");
    return play;
}

// Option errors are reported before the save is opened, so a mistyped command leaves the saved
// game as it was. `program` helps find the level folder and the tuning.
int PlayCommand::Run(const PlayOptions& o, const std::string& program) {
    DesktopOptions window = o.window;
    const bool scripted = window.frames > 0;
    if (!scripted && (!window.screenshot.empty() || !o.at.empty() || !window.recordSound.empty() ||
                      window.undrawn > 0))
        return Fail(
            "--screenshot, --record-sound, --at and --undrawn need --frames N (a "
            "scripted run)");
    // With --frames 100, 99 undrawn frames are accepted and 100 are refused, which leaves at least
    // one frame to draw.
    if (scripted && window.undrawn >= window.frames)
        return Fail("--undrawn " + std::to_string(window.undrawn) +
                    ": expected fewer frames than --frames " + std::to_string(window.frames) +
                    " (the last one is drawn)");
    // Inputs go into the script in the order given on the command line. With --frames 60, frame 60
    // is accepted and 61 refused.
    for (const std::string& text : o.at) {
        std::string error;
        std::optional<ScriptedInput> in = ScriptedInput::Parse(text, error);
        if (!in) return Fail("--at: " + error);
        // It would never be fed: the run ends first.
        if (in->frame > window.frames)
            return Fail("--at " + text + ": frame " + std::to_string(in->frame) +
                        " comes after the last of --frames " + std::to_string(window.frames));
        window.script.push_back(*in);
    }
    if (o.bot && o.demo) return Fail("--bot plays the game, not --demo");
    BotSkill skill;
    // The skill is parsed even without --bot, so a misspelt name is reported as such. The check
    // after it treats "expert" as not given, so it has to match the default in PlayOptions.
    if (const std::string problem = Flags::Skill(o.botSkill, skill); !problem.empty())
        return Fail(problem);
    if (!o.bot && skill.name != "expert") return Fail("--bot-skill goes with --bot");
    if (!o.record.empty() && (o.bot || o.demo))
        return Fail(
            "--record keeps a person's game, not --bot's or --demo's (the bot's game is "
            "`islands sim`'s with the same --level and --seed)");
    // 30 counts as not given, so it must stay equal to the default in PlayOptions; otherwise a
    // plain `islands play` would be refused.
    if (o.maxMinutes != 30 && !(o.bot && !o.level.empty()))
        return Fail("--max-minutes goes with --bot and --level (watching a game sim reports)");
    if (const std::string problem = Flags::GameTime("--max-minutes", o.maxMinutes);
        !problem.empty())
        return Fail(problem);
    if (!o.record.empty() && o.level.empty())
        return Fail("--record needs --level N: a record starts a new game");
    // Actions not in this list, such as resizing or closing the window, still go through with
    // --bot.
    if (o.bot)
        for (const ScriptedInput& in : window.script)
            if (in.action == ScriptedInput::Action::Click ||
                in.action == ScriptedInput::Action::Tap ||
                in.action == ScriptedInput::Action::Press ||
                in.action == ScriptedInput::Action::Move ||
                in.action == ScriptedInput::Action::Release ||
                in.action == ScriptedInput::Action::Touch ||
                in.action == ScriptedInput::Action::Drag ||
                in.action == ScriptedInput::Action::Lift ||
                in.action == ScriptedInput::Action::Stick ||
                in.action == ScriptedInput::Action::PadButton)
                return Fail(
                    "--at: frame " + std::to_string(in.frame) +
                    ": a mouse, touch or gamepad input, but with --bot none reaches the game");
    window.mouseIsFinger = !o.bot;
    // A given --seed wins. Without one a scripted run keeps 1 and so repeats itself, while other
    // runs, the bot's included, draw a fresh seed.
    std::uint64_t seed = 1;
    if (!o.seed.empty()) {
        if (const std::string problem = Flags::Seed(o.seed, seed); !problem.empty())
            return Fail(problem);
    } else if (!scripted) {
        // Two draws fill the upper and lower half. The cast comes before the shift because
        // random_device gives an unsigned int, which is too narrow to shift by 32.
        seed = (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
    }
    // 0 means that no level was asked for, which is why --level 0 is refused; the tests for `level
    // > 0` below rely on it.
    int level = 0;
    if (!o.level.empty() && (!Flags::Whole(o.level, level) || level < 1))
        return Fail("--level: expected a level number from 1, got \"" + o.level + "\"");

    // Declared before the scene: the scene's objects point into the content.
    GameContent content;
    TuningChoice::Choice chosen;
    if (!o.demo) {
        std::string error;
        const std::optional<std::filesystem::path> folder =
            LevelChoice::Folder(o.levels, program, error);
        if (!folder) return Fail(error);
        const LevelLoader::List list = content.LoadLevels(*folder);
        // Needs the list just loaded: only then is it known whether the level asked for can be
        // played.
        if (const std::string problem = LevelChoice::Problem(*folder, list, level);
            !problem.empty())
            return Fail(problem);
        const TuningChoice::Choice tuning =
            TuningChoice::Choose(o.tuning, o.sets, *folder, program);
        if (!tuning.ok()) {
            // Prints every error but the last, which goes through Fail to give the status too: of
            // three errors, two are printed here. Writing `i + 1 <` avoids subtracting from an
            // unsigned size.
            for (std::size_t i = 0; i + 1 < tuning.errors.size(); ++i)
                std::fprintf(stderr, "islands play: %s\n", tuning.errors[i].c_str());
            return Fail(tuning.errors.back());
        }
        TuningChoice::Use(tuning, content);
        // Kept outside the block for the log line below, which can only be written once the level
        // to be played is known.
        chosen = tuning;
    } else if (!o.tuning.empty() || !o.sets.empty()) {
        return Fail("--tuning and --set tune the game, not --demo");
    }

    // A scripted run and the bot are not the player's game: unless --save names a file, they
    // play on a scratch save, and the desktop game's own is neither resumed nor rewritten.
    const bool scratch = o.save.empty() && (scripted || o.bot);
    // `save` owns the store that `store` refers to, so it has to outlive everything that uses it.
    SaveStore save = scratch ? SaveStore::Scratch() : SaveStore::Open(o.save);
    if (scratch)
        Log::Message(std::string("islands play: ") + (o.bot ? "the bot" : "a scripted run") +
                     " plays on a scratch save in memory, not the desktop game's own (--save "
                     "PATH plays on that file)");
    KeyValueStore& store = save.store();
    // Comes before `_level` is read below and before the scene is built, both of which work from
    // this store.
    if (level > 0) LevelChoice::StartNewGame(store, level);
    // Declared after `save`, so it is destroyed first: the previous Store is back in place before
    // this one goes. The scene comes later still and is gone by then.
    Installed<Store> installed(store);
    if (!o.demo) {
        // The level the start-up will play, and so the values it plays with (a resumed game's
        // own level).
        const int played = store.GetInt("_level", 1);
        content.TuneFor(played);
        Log::Message("islands play: tuning " + TuningChoice::Line(chosen, content, played));
    }
    // The player's settings and progress, in a file of their own beside the save.
    // Resolved again: a newer game's save plays in memory, but the profile still has its file.
    ProfileStore profile = ProfileStore::Open(SavePaths::Resolve(o.save).value_or(""));
    Installed<Profile> installedProfile(profile.store());
    // Seeded before the scene is built, so that random numbers drawn while building it follow from
    // the seed too.
    Random::InitState(seed);
    if (!scripted) Log::Message("islands play: seed " + std::to_string(seed));

    // Declared before the scene, so it is still there while the scene is being destroyed.
    EngineSystems systems;
    Scene scene;
    // (Built after the bot's hooks: they set the window's fixed steps and its end.)
    if (o.demo)
        return DesktopRunner(window).Run(scene, systems, store,
                                         [](Scene& s) { DemoScene::Build(s); });
    if (!o.bot && !o.record.empty())
        return Record(o.record, window, level, seed, content, scene, systems, store);
    if (!o.bot)
        return DesktopRunner(window).Run(scene, systems, store, GameSceneBuilder::Builder(content));

    // The bot gets the game's seed as well, so the same --seed gives it the same start.
    Bot bot(systems.events(), skill, seed);
    BotSummary summary(bot);
    // A new game at a level is the game `islands sim` reports for that level and seed: the
    // same fixed steps and event lines, ending where sim ends.
    const bool watch = level > 0;
    ProgressBar noBar(stdout, false);
    SimReport report(stdout, noBar, kSimReportEvery);
    if (watch) {
        window.fixedStep = true;
        // With 30 minutes and steps of 1/60 s this is 108000. It is rounded because the step is
        // not exact in binary, and cutting the quotient off could lose a step.
        const long last = std::lround(o.maxMinutes * 60 / HeadlessGame::kDt);
        // Called after each step; true closes the window. The count lives in the lambda, hence
        // `mutable`: with `last` at 3, the third call returns true unless the game has ended
        // sooner. The report must see the frame before it is asked about the end.
        window.stopAfterStep = [&report, &scene, last, steps = 0L]() mutable {
            report.AfterFrame(scene.time());
            return report.ended() || ++steps >= last;
        };
    }
    GameSceneBuilder::Hooks hooks;
    // The parts don't exist until the builder has made them, so whatever watches or plays the game
    // is attached here rather than above.
    hooks.beforeStart = [&](GameSceneParts& parts) {
        bot.Attach(parts);
        summary.Attach(parts);
        if (watch) report.Attach(parts);
    };
    DesktopRunner runner(window);
    const int status = runner.Run(
        scene, systems, store, GameSceneBuilder::Builder(content, nullptr, hooks), [&](Scene& s) {
            // Measured before the bot acts, so the summary sees the state that the frame before
            // left behind.
            summary.Measure(s);
            bot.BeforeFrame(s);
        });
    // The callback measures ahead of a frame, so the outcome of the last one is still to be taken
    // in before the summary is printed.
    summary.Measure(scene);
    if (watch) report.Finish(scene.time());
    std::printf("islands play: %s\n", summary.Line().c_str());
    // Standard output is usually held back when it goes to a file or a pipe; this pushes the
    // report and the summary out before returning.
    std::fflush(stdout);
    return status;
}
