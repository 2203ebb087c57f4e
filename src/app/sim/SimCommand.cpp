/*
 * Declares the flags of the subcommand and plays one game from them. Run checks the flags, the
 * level files, the tuning and the report file first and opens the saved game only when they pass,
 * so a refused run leaves it untouched. Then each frame steps the game, feeds the report and moves
 * the progress bar. The end has a fixed order: close the report, quit the game, flush the log
 * sink, read the save's outcome, print the summary and write the page, because each step uses what
 * the ones before it settled.
 */
#include "app/sim/SimCommand.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <system_error>

#include "app/bot/Bot.h"
#include "app/bot/HeadlessGame.h"
#include "app/sim/Flags.h"
#include "app/sim/LevelChoice.h"
#include "app/sim/ProgressBar.h"
#include "app/sim/SimHtmlReport.h"
#include "app/sim/SimLogSink.h"
#include "app/sim/SimReport.h"
#include "app/sim/StopSignals.h"
#include "app/sim/TuningChoice.h"
#include "content/GameContent.h"
#include "engine/store/SavePaths.h"
#include "engine/store/SaveStore.h"
#include "host/services/Log.h"
#include "host/services/Store.h"

namespace fs = std::filesystem;

namespace {
constexpr float kAwakeDistance = 1e5f;  // beyond any map: every island stays switched on
// The exit code of a run whose game could not be saved to its file.
constexpr int kNotSaved = 1;

// Puts back the log sink it replaced.
class InstalledSink {
public:
    // SetSink hands back the sink it replaces, which the destructor needs to undo the change.
    explicit InstalledSink(LogSink* sink) : previous_(Log::SetSink(sink)) {}
    ~InstalledSink() { Log::SetSink(previous_); }
    InstalledSink(const InstalledSink&) = delete;
    InstalledSink& operator=(const InstalledSink&) = delete;

private:
    LogSink* previous_;
};

// Returns the exit code 2, so that a caller can end the run with `return Fail(...)`. The bar is
// wiped first, or the message would be appended to its line.
int Fail(ProgressBar& progress, const std::string& message) {
    progress.Clear();
    std::fprintf(stderr, "islands sim: %s\n", message.c_str());
    return 2;
}
}  // namespace

// The flags are bound by reference: CLI11 fills the fields of `o` while it parses, so `o` must
// live until then. The values the fields hold at this call are the defaults that the help shows.
CLI::App& SimCommand::Add(CLI::App& app, SimOptions& o) {
    CLI::App& sim = *app.add_subcommand(
        "sim",
        "Play a game without a window at a fixed 1/60 s a frame, the bot playing Blue through "
        "the pointer as a person would (--idle: nobody), and print what happens in it: the "
        "start, conquests, the win or loss, and every --report-every seconds each team's "
        "spawns, income, spending and people; then a summary. Event lines carry game time only, "
        "so a seed and its flags replay the same log; the summary adds the speed as a multiple "
        "of real time. With --json the summary is one JSON object on stdout and the event lines "
        "go to stderr.");
    // Kept as text, so that Run can tell a flag that was not given (empty) from an explicit 1,
    // which --resume refuses.
    sim.add_option("--level", o.level,
                   "Level number to play, from 1 (default 1); the levels are "
                   "the level files in name order")
        ->type_name("N");
    sim.add_option("--seed", o.seed,
                   "Seed of the game's random numbers; the same seed and flags "
                   "replay the same game")
        ->type_name("S")
        ->capture_default_str();
    sim.add_option("--max-minutes", o.maxMinutes,
                   "Game time to play at most, in minutes; the game stops sooner when won "
                   "or lost")
        ->type_name("M")
        ->capture_default_str();
    // The old name of the limit, in seconds; kept for scripts, not shown (given, it wins).
    sim.add_option("--seconds", o.seconds)->group("");
    sim.add_option("--save", o.save,
                   "The saved game's SQLite file (default: $XDG_DATA_HOME/islands/save.db, the "
                   "desktop game's own save). A game still on at the end is saved there")
        ->type_name("PATH");
    sim.add_flag("--resume", o.resume, "Go on from the game saved in --save instead of a new game");
    LevelChoice::AddFolderOption(sim, o.levels);
    sim.add_option("--report-every", o.reportEvery,
                   "Seconds of game time between the teams' lines; 0 for none")
        ->type_name("T")
        ->capture_default_str();
    sim.add_option("--pause-every", o.pauseEvery,
                   "Every T seconds of game time the app goes to the background and comes back "
                   "(the game saves itself to --save each time); 0 for never")
        ->type_name("T")
        ->capture_default_str();
    sim.add_flag("--idle", o.idle, "No bot: nobody steers Blue, the computer islands play alone");
    sim.add_flag("--json", o.json,
                 "The closing summary as one JSON object on stdout (result, level, seed, "
                 "gameSeconds, conquests, speed, teams, log counts, saved); the event lines and "
                 "the log go to stderr");
    sim.add_option("--report", o.reportFile,
                   "Write an HTML page (self-contained, inline SVG) of each team's fighters, gold "
                   "and meat over time and the game's events on a timeline")
        ->type_name("FILE.html");
    sim.add_flag("--all-awake", o.allAwake,
                 "Keep every island's people switched on, wherever the camera is (the computer "
                 "islands then run their real AI instead of the off-screen simulation)");
    sim.add_flag("--no-progress", o.noProgress, "No progress bar on stderr");
    TuningChoice::AddOptions(sim, o.tuning, o.sets);
    sim.add_option(
           "--bot-skill", o.botSkill,
           "How well the bot plays: novice (slow to react, steers and aims loosely, sails with a "
           "thin army, buys no miners), casual, or expert (the bot at its best)")
        ->type_name("SKILL")
        ->capture_default_str();
    return sim;
}

int SimCommand::Run(const SimOptions& o, const std::string& program) {
    const StopSignals stopSignals;
    ProgressBar progress(stderr, !o.noProgress);

    std::uint64_t seed = 0;
    if (const std::string problem = Flags::Seed(o.seed, seed); !problem.empty())
        return Fail(progress, problem);
    // Only the lower bound can be checked here; the upper one needs the loaded level files. With
    // --resume the number stays 1.
    int level = 1;
    if (!o.level.empty() && (!Flags::Whole(o.level, level) || level < 1))
        return Fail(progress, "--level: expected a level number from 1, got \"" + o.level + "\"");
    if (o.resume && !o.level.empty())
        return Fail(progress,
                    "--level cannot go with --resume: a saved game goes on in its own level");
    // Zero stands for "--seconds not given"; every other value, negative ones too, selects it and
    // goes to its own check. Both flags end up in seconds: --max-minutes 1.5 gives a limit of 1.5
    // * 60 = 90.
    const bool bySeconds = o.seconds != 0;
    const double limit = bySeconds ? o.seconds : o.maxMinutes * 60;
    if (const std::string problem = bySeconds ? Flags::GameTime("--seconds", o.seconds, true)
                                              : Flags::GameTime("--max-minutes", o.maxMinutes);
        !problem.empty())
        return Fail(progress, problem);
    // The finite test is needed beside the sign test: a NaN compares false with 0 and would pass
    // as a valid interval.
    if (!std::isfinite(o.reportEvery) || o.reportEvery < 0)
        return Fail(progress, "--report-every: expected 0 or a positive number of seconds, got " +
                                  Flags::Shown(o.reportEvery));
    if (!std::isfinite(o.pauseEvery) || o.pauseEvery < 0)
        return Fail(progress, "--pause-every: expected 0 or a positive number of seconds, got " +
                                  Flags::Shown(o.pauseEvery));

    BotSkill skill;
    if (const std::string problem = Flags::Skill(o.botSkill, skill); !problem.empty())
        return Fail(progress, problem);
    if (o.idle && skill.name != "expert")
        return Fail(progress, "--bot-skill goes with the bot, not with --idle");

    std::string error;
    const std::optional<fs::path> folder = LevelChoice::Folder(o.levels, program, error);
    if (!folder) return Fail(progress, error);

    SimLogSink sink(progress);
    // Declared before the game: the scene's objects point into the content.
    GameContent content;
    // The loader says what it finds itself; only what concerns this run is passed on: bad
    // files (which stop the run: they would shift the numbering), and the warnings of the
    // level played.
    const LevelLoader::List list = LevelChoice::LoadQuietly(*folder);
    const std::string problem = LevelChoice::Problem(*folder, list, level);
    // Every bad file is named; a lone problem is in the line that ends the run.
    if (list.problems.size() > 1)
        for (const LevelProblem& p : list.problems) sink.Write(LogSink::Level::Error, p.Text());
    if (!problem.empty()) return Fail(progress, problem);
    // Copied rather than moved: the list's warnings are still matched against these levels below.
    content.levels = list.levels;
    const TuningChoice::Choice tuning = TuningChoice::Choose(o.tuning, o.sets, *folder, program);
    if (!tuning.ok()) {
        // All errors but the last are printed here, and Fail prints the last one and gives the
        // exit code: of three, two come from the loop. Writing i + 1 < size() avoids the
        // wrap-around of size() - 1 on an empty list.
        for (std::size_t i = 0; i + 1 < tuning.errors.size(); ++i)
            std::fprintf(stderr, "islands sim: %s\n", tuning.errors[i].c_str());
        return Fail(progress, tuning.errors.back());
    }
    TuningChoice::Use(tuning, content);
    // Stays empty without --report; the end of the run tests it to decide whether to write the
    // page.
    Flags::File reportFile;
    if (!o.reportFile.empty()) {
        reportFile = Flags::OpenForWriting("--report", o.reportFile, error);
        if (!reportFile) return Fail(progress, error);
    }
    // Changes the run's own copy of the levels, and must come before the game is built from it.
    // The distances become 100000 to switch on and 200000 to switch off.
    if (o.allAwake)
        for (LevelData& l : content.levels) {
            l.enableDistance = kAwakeDistance;
            l.disableDistance = 2 * kAwakeDistance;
        }
    // The level number was checked against the list above, so level - 1 is a valid index: level 3
    // is entry 2. A resumed game is left out, since its level is known only once the store is
    // open.
    if (!o.resume)
        for (const LevelProblem& warning : list.warnings)
            if (warning.file == content.levels[static_cast<std::size_t>(level - 1)].file)
                sink.Write(LogSink::Level::Warning, warning.Text());

    if (o.resume) {
        // Opening would make an empty save there, and the mistyped path would stay.
        const std::optional<fs::path> file = SavePaths::Resolve(o.save);
        // With an error code exists() does not throw; it returns false, so a path that cannot be
        // examined is refused like a missing one.
        std::error_code ec;
        if (file && !fs::exists(*file, ec))
            return Fail(progress, "--resume: there is no saved game at " + file->string() +
                                      " (a game is saved when a run ends with the game still on)");
    }
    // Declared after `sink`, so it is destroyed first and the log never keeps a pointer to a dead
    // sink. Declared before the store and the game, so that what they log while opening, playing
    // or closing is counted as well.
    InstalledSink installed(&sink);
    SaveStore save = SaveStore::Open(o.save);
    KeyValueStore& store = save.store();
    // The file may exist and still hold no game, so this second check looks inside it.
    if (o.resume && !LevelChoice::HasSavedGame(store))
        return Fail(progress,
                    "--resume: no game to go on with in " +
                        (save.persistent() ? save.file().string() : std::string("memory")) +
                        " (a game is saved when a run ends with the game still on)");
    if (o.resume) {
        // A warning and not a refusal: the game starts anyway, as the text describes. It goes
        // through Log, so it counts among the warnings in the summary.
        if (const std::string odd = LevelChoice::SavedLevelProblem(store, content.levels.size());
            !odd.empty())
            Log::Warning(odd);
    } else {
        LevelChoice::StartNewGame(store, level);
    }

    // With --json stdout carries the summary alone, so that it parses.
    SimReport report(o.json ? stderr : stdout, progress, o.reportEvery);
    SimReport::Facts facts;
    facts.seed = seed;
    if (!o.idle) facts.botSkill = skill.name;
    // Taken before the game is built, so the measured speed also pays for the building, the saves
    // and the quitting.
    const auto started = std::chrono::steady_clock::now();
    {
        HeadlessGame::Options options;
        options.seed = seed;
        options.bot = !o.idle;
        options.skill = skill;
        // The report is captured by reference; it is declared outside this block and so outlives
        // the game.
        options.beforeStart = [&report](GameSceneParts& p) { report.Attach(p); };
        HeadlessGame game(content, store, std::move(options));

        // Rounded, not truncated: 90 s at 1/60 s a frame is 5400 frames, but the division may land
        // a hair below that and would then lose a frame.
        const long frames = std::lround(limit / HeadlessGame::kDt);
        // Computed from the whole frames and not from the limit, so that the total shown is the
        // time the last frame reaches.
        const std::string total = SimReport::Clock(static_cast<double>(frames) * HeadlessGame::kDt);
        double nextPause = o.pauseEvery;
        // Ends when the frames are used up, when the game is won or lost, or when a signal came.
        // The signal is looked at between frames only, so a step is never cut short and the game
        // can still be saved.
        for (long f = 0; f < frames && !report.ended() && StopSignals::stopped() == 0; ++f) {
            game.Step();
            report.AfterFrame(game.time());
            if (const Bot* bot = game.bot()) report.BotDoing(game.time(), bot->doing());
            // The game time is compared with a small slack, because sums of 1/60 are not exact:
            // after 600 frames it may read just under 10, and a pause due at 10 would come one
            // frame late. A game already won or lost is not paused any more.
            if (o.pauseEvery > 0 && game.time() + 1e-6 >= nextPause && !report.ended()) {
                game.Pause(true);
                game.Pause(false);
                report.Note(game.time(), "pause: the app went to the background and came back");
                // Advanced from the planned time and not from the current one, so the pauses do
                // not drift: with 10 they are due at 10, 20 and 30. At most one pause happens in a
                // frame.
                nextPause += o.pauseEvery;
            }
            progress.Show(static_cast<double>(f + 1), static_cast<double>(frames),
                          SimReport::Clock(game.time()) + " / " + total);
        }
        const double gameSeconds = game.time();
        // Read once and kept, so that the note, the summary and the exit code agree even if
        // another signal comes during the closing steps.
        const int stoppedBy = StopSignals::stopped();
        if (stoppedBy != 0)
            report.Note(gameSeconds, "stop: " + StopSignals::Name(stoppedBy) +
                                         " came; the game is saved and the run ends");
        report.Finish(gameSeconds);
        // The app's quit: a game still on saves itself; then the host flushes.
        game.Quit();
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // The guard avoids a division by zero. For example 600 s of game time played in 4 s gives
        // a speed of 150.
        facts.speed = wall > 0 ? gameSeconds / wall : 0;
        // Comes after Quit, so that a pending repeat line is written before the summary and the
        // counts include what was logged on the way out.
        sink.Finish();
        facts.errors = sink.errors;
        facts.warnings = sink.warnings;
        // What the last flush did, not what was hoped: a full disk fails every save.
        facts.saveError = save.flushError();
        // Left empty when the store lives in memory or the last flush failed, so the summary never
        // names a file that does not hold this game.
        facts.save = save.persistent() && facts.saveError.empty() ? save.file().string() : "";
        if (stoppedBy != 0) facts.stopped = StopSignals::Name(stoppedBy);
        // The summary reads the scene's counters: it is written while the game still stands.
        const int played = store.GetInt("_level", 1);
        if (o.json) {
            progress.Clear();
            // The report's summary with the tuning added, keys kept in their order.
            nlohmann::ordered_json summary =
                nlohmann::ordered_json::parse(report.SummaryJson(gameSeconds, facts));
            summary["tuning"] =
                nlohmann::ordered_json::parse(TuningChoice::Json(tuning, content, played));
            std::printf("%s\n", summary.dump().c_str());
            std::fflush(stdout);
        } else {
            report.Summary(gameSeconds, facts);
            std::printf("tuning: %s\n", TuningChoice::Line(tuning, content, played).c_str());
            std::fflush(stdout);
        }
        // The first failure decides the exit code: a page that could not be written gives 2, then
        // an unsaved game gives 1, and only then does a signal count, for example 128 + 2 = 130
        // for SIGINT.
        if (reportFile && !SimHtmlReport::Write(reportFile.get(), report, facts, gameSeconds))
            return Fail(progress, "--report " + o.reportFile + ": writing the page failed");
        if (!facts.saveError.empty()) return kNotSaved;
        // As a shell tells a program a signal ended, though this one ended it cleanly.
        if (stoppedBy != 0) return 128 + stoppedBy;
    }
    return 0;
}
