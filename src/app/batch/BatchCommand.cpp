/*
 * Turns the options of the batch subcommand into a list of games, has them played in child
 * processes and tells the results. Add binds the command line to a BatchOptions; Run then takes
 * one of three ways: collect the results of an earlier plan, write a plan for a job runner, or
 * play the games itself. Collecting and playing both end in Tell, which prints the tables and
 * writes the optional CSV and page. When playing or planning, the options are checked before an
 * output file is opened. Refusals go through Fail.
 */
#include "app/batch/BatchCommand.h"

#include <stdlib.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <thread>

#include "app/batch/BatchPlan.h"
#include "app/batch/BatchRunner.h"
#include "app/batch/BatchSummary.h"
#include "app/batch/BatchSweep.h"
#include "app/bot/BotSkill.h"
#include "app/sim/Flags.h"
#include "app/sim/LevelChoice.h"
#include "app/sim/ProgressBar.h"
#include "app/sim/StopSignals.h"
#include "app/sim/TuningChoice.h"

namespace fs = std::filesystem;

namespace {
// Clears the bar first, so that the message does not land on its line. The 2 keeps a refused
// command apart from the 1 that Tell returns when games failed.
int Fail(ProgressBar& progress, const std::string& message) {
    progress.Clear();
    std::fprintf(stderr, "islands batch: %s\n", message.c_str());
    return 2;
}

// Removes the children's files when the batch is over, however it ends.
class WorkDir {
public:
    explicit WorkDir(fs::path dir) : dir_(std::move(dir)) {}
    ~WorkDir() {
        std::error_code ignored;
        // An empty path means that the folder was never made. A failed removal is ignored, because
        // a destructor must not throw.
        if (!dir_.empty()) fs::remove_all(dir_, ignored);
    }
    // A copy would remove the same folder again, perhaps while the other object still needs it.
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;
    const fs::path& path() const { return dir_; }

private:
    fs::path dir_;
};

// Makes a fresh folder under the system's temporary one. On failure it fills error and returns an
// empty path, which Run tests for.
fs::path MakeWorkDir(std::string& error) {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "islands-batch-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so pattern holds the real name afterwards. It is not
    // called when ec is set, so errno is read only after mkdtemp itself has failed.
    if (ec || !mkdtemp(pattern.data())) {
        error = "no temporary folder for the games' files: " +
                (ec ? ec.message() : std::string(std::strerror(errno)));
        return {};
    }
    return pattern;
}
}  // namespace

// Binds the options to fields of o, which must therefore outlive the parsing. The values of
// --games, --jobs, --level and --seed are kept as text and checked in Run, which can then quote
// them in its own messages.
CLI::App& BatchCommand::Add(CLI::App& app, BatchOptions& o) {
    CLI::App& batch = *app.add_subcommand(
        "batch",
        "Play many games without a window, in parallel child processes (islands sim --json), "
        "and tell how they went: a table per level of wins, win rate, the median and 90th "
        "percentile of the won games' game time and the mean conquests; a CSV of every game "
        "and an HTML page of plots on request. Games that fail are counted as failures. "
        "Exits 1 when any game failed. Never touches the desktop game's saved game.");
    batch.add_option("--games", o.games, "Games per level, from 1")
        ->type_name("N")
        ->capture_default_str();
    batch.add_option("--jobs", o.jobs, "Games at a time, from 1 (default: the number of cores)")
        ->type_name("J");
    batch.add_option("--level", o.level, "Level number to play, from 1, or all")
        ->type_name("L|all")
        ->capture_default_str();
    batch
        .add_option("--seed", o.seed,
                    "Seed of the first game of each level; the others take the next ones")
        ->type_name("S")
        ->capture_default_str();
    batch.add_option("--max-minutes", o.maxMinutes, "Game time per game at most, in minutes")
        ->type_name("M")
        ->capture_default_str();
    batch
        .add_option("--csv", o.csv,
                    "Write every game (level, seed, result, game seconds, conquests, wall "
                    "seconds, failure, Blue islands lost to other teams, conquests of one "
                    "computer team's island by another, bot skill) to this CSV file")
        ->type_name("FILE");
    batch
        .add_option("--report", o.reportFile,
                    "Write an HTML page (self-contained, inline SVG) of each level's game times "
                    "and the win rates")
        ->type_name("FILE.html");
    LevelChoice::AddFolderOption(batch, o.levels);
    batch.add_flag("--idle", o.idle, "Games without the bot: nobody steers Blue");
    batch.add_flag("--no-progress", o.noProgress, "No progress bar on stderr");
    TuningChoice::AddOptions(batch, o.tuning, o.sets);
    // Each --vary takes exactly one value; without the last call below, the words after it could
    // be swallowed as further values.
    batch
        .add_option("--vary", o.vary,
                    "Play a sweep: every value of PATH in turn (repeatable: every combination), "
                    "each level and seed once per variant; the table, the CSV and the page then "
                    "tell the variants apart")
        ->type_name("PATH=V1,V2,...")
        ->allow_extra_args(false);
    batch
        .add_option("--plan", o.plan,
                    "Play nothing: write one shell command per game (its islands sim --json) to "
                    "FILE for a job runner such as GNU parallel; their results go to --results")
        ->type_name("FILE");
    batch
        .add_option("--results", o.results,
                    "The folder a --plan's games write their results to (made; it must be new "
                    "or empty; default: beside FILE, named after it with -results)")
        ->type_name("DIR");
    batch
        .add_option("--collect", o.collect,
                    "Play nothing: read the results of a --plan's games from DIR and tell them "
                    "as this batch would (table, --csv, --report); games without a result are "
                    "failures")
        ->type_name("DIR");
    batch
        .add_option("--bot-skill", o.botSkill,
                    "The bot's skill in every game: novice, casual or expert (see islands sim "
                    "--help)")
        ->type_name("SKILL")
        ->capture_default_str();
    // Which program plays the games (default: this one); for checking how failures are told.
    batch.add_option("--sim-program", o.simProgram)->group("");
    return batch;
}

namespace {
// The tables, the failures, the CSV and the page of finished games, and the exit code.
int Tell(ProgressBar& progress, const BatchOptions& o, const std::vector<BatchGame>& results,
         const BatchPlan::About& a, Flags::File& csv, Flags::File& report,
         const std::vector<std::string>& levelNames = {}) {
    // The same rows go to the printed table and to the page, so both show the same figures.
    const std::vector<BatchSummary::Row> rows = BatchSummary::Rows(results);
    // Each game's own hash, of the values it played, is in the CSV.
    std::printf("tuning: %s\n", a.tuning.c_str());
    // An empty list of variants means that no sweep was played; the same test shapes the failure
    // lines and the description below.
    if (a.variants.empty())
        BatchSummary::PrintTable(stdout, rows);
    else
        BatchSummary::PrintSweep(stdout, rows, a.variants);
    int failed = 0;
    for (const BatchGame& g : results)
        if (g.failed()) {
            ++failed;
            // Variants are counted from 0 inside and shown from 1, so variant 0 reads v1. The
            // temporary string lives until the call is over, so its c_str() holds.
            std::fprintf(
                stderr, "islands batch: %slevel %d seed %llu failed: %s\n",
                a.variants.empty() ? "" : ("v" + std::to_string(g.variant + 1) + " ").c_str(),
                g.level, static_cast<unsigned long long>(g.seed), g.failure.c_str());
        }
    // csv tests false when --csv was not given. A failed write returns 2 even if games failed too,
    // and the page is then not written.
    if (csv && !BatchSummary::WriteCsv(csv.get(), results, a.variants))
        return Fail(progress, "--csv " + o.csv + ": writing the file failed");
    // A level's seeds follow each other without a gap: seed 5 with 10 games reads as seeds 5 to
    // 14.
    const std::string about =
        std::to_string(a.games) + " games per level" +
        (a.variants.empty() ? ""
                            : " and variant (" + std::to_string(a.variants.size()) + " variants)") +
        ", seeds " + std::to_string(a.seed) + " to " +
        std::to_string(a.seed + static_cast<std::uint64_t>(a.games - 1)) + ", at most " +
        Flags::Shown(a.maxMinutes) + " minutes of game time each" +
        (a.idle ? std::string(", without the bot")
                : ", the bot (" + o.botSkill + ") playing Blue") +
        (a.tuning.empty() ? "" : ", tuning " + a.tuning) + "; " + std::to_string(failed) +
        " failed.";
    // Two sets of flags for the page: replayFlags carries the time limit, --idle and the skill,
    // watchFlags the skill alone. The skill is named only when it is not expert; casual gives \"
    // --bot-skill casual\" in both.
    std::string replayFlags = " --max-minutes " + Flags::Shown(a.maxMinutes);
    if (a.idle) replayFlags += " --idle";
    const std::string watchFlags = o.botSkill != "expert" ? " --bot-skill " + o.botSkill : "";
    replayFlags += watchFlags;
    if (report && !BatchSummary::WriteHtml(report.get(), results, rows, about, a.variants,
                                           levelNames, replayFlags, watchFlags))
        return Fail(progress, "--report " + o.reportFile + ": writing the page failed");
    // Comes last, so failed games change the exit code but do not keep the CSV or the page from
    // being written.
    if (failed > 0) {
        std::printf(
            "%d of %zu games failed (see stderr); they count neither as wins nor as losses\n",
            failed, results.size());
        return 1;
    }
    return 0;
}

// Tells the games of an earlier plan without playing any. Their number, seeds, tuning and variants
// come from the plan's own record in c.about, so options that would describe other variants or
// tuning are refused.
int Collect(ProgressBar& progress, const BatchOptions& o) {
    if (!o.plan.empty()) return Fail(progress, "--collect cannot go with --plan");
    if (!o.vary.empty() || !o.sets.empty() || !o.tuning.empty())
        return Fail(progress,
                    "--collect tells the games its plan played: --vary, --set and --tuning go "
                    "with --plan");
    std::string error;
    Flags::File csv, report;
    // The output files are opened before the results are read, so a path that cannot be written is
    // told first.
    if (!o.reportFile.empty() && !(report = Flags::OpenForWriting("--report", o.reportFile, error)))
        return Fail(progress, error);
    if (!o.csv.empty() && !(csv = Flags::OpenForWriting("--csv", o.csv, error)))
        return Fail(progress, error);
    const BatchPlan::Collected c = BatchPlan::Collect(o.collect);
    if (!c.error.empty()) return Fail(progress, c.error);
    if (c.missing > 0)
        std::fprintf(stderr,
                     "islands batch: %d of %zu games of the plan have no result yet; they are "
                     "told as failures\n",
                     c.missing, c.games.size());
    // No level names are at hand here, so the page gets Tell's default, an empty list.
    return Tell(progress, o, c.games, c.about, csv, report);
}
}  // namespace

// Returns Tell's code after playing or collecting, 0 once a plan is written, 2 for a refusal, and
// 128 plus the signal's number when a signal stopped the games.
int BatchCommand::Run(const BatchOptions& o, const std::string& program) {
    const StopSignals stopSignals;
    ProgressBar progress(stderr, !o.noProgress);
    // Leaves before the checks below, so --games, --seed and the level options are not looked at
    // when collecting.
    if (!o.collect.empty()) return Collect(progress, o);

    int games = 0;
    if (!Flags::Whole(o.games, games) || games < 1)
        return Fail(progress, "--games: expected a whole number from 1, got \"" + o.games + "\"");
    // hardware_concurrency may answer 0 when the number of cores is unknown; one game at a time is
    // then the fallback. A given --jobs replaces the value.
    int jobs = static_cast<int>(std::thread::hardware_concurrency());
    if (jobs < 1) jobs = 1;
    if (!o.jobs.empty() && (!Flags::Whole(o.jobs, jobs) || jobs < 1))
        return Fail(progress, "--jobs: expected a whole number from 1, got \"" + o.jobs + "\"");
    std::uint64_t seed = 0;
    if (const std::string problem = Flags::Seed(o.seed, seed); !problem.empty())
        return Fail(progress, problem);
    // Game k of a level plays seed + k, up to seed + games - 1. The room is reckoned by
    // subtracting from the maximum, because the sum itself would wrap around to small seeds. With
    // 10 games the highest first seed is 18446744073709551606.
    if (seed > std::numeric_limits<std::uint64_t>::max() - static_cast<std::uint64_t>(games - 1))
        return Fail(progress, "--seed " + o.seed + ": the last game's seed would pass " +
                                  "18446744073709551615");
    if (const std::string problem = Flags::GameTime("--max-minutes", o.maxMinutes);
        !problem.empty())
        return Fail(progress, problem);

    BotSkill skill;  // only checked: each game's sim reads the name again
    if (const std::string problem = Flags::Skill(o.botSkill, skill); !problem.empty())
        return Fail(progress, problem);
    // expert passes together with --idle and is left out of the games' arguments further down.
    if (o.idle && o.botSkill != "expert")
        return Fail(progress, "--bot-skill goes with the bot, not with --idle");

    std::string error;
    const std::optional<fs::path> found = LevelChoice::Folder(o.levels, program, error);
    if (!found) return Fail(progress, error);
    std::error_code ec;
    // Made absolute because it is handed to the games with --levels, and a plan's commands may be
    // run from another folder.
    const fs::path folder = fs::absolute(*found, ec);
    // A bad file stops the batch; the children tell of the levels' warnings themselves.
    const LevelLoader::List list = LevelChoice::LoadQuietly(folder);
    int level = 0;
    // level stays 0 for \"all\". A typed 0 is refused, so 0 cannot also be meant as a number.
    if (o.level != "all" && (!Flags::Whole(o.level, level) || level < 1))
        return Fail(progress,
                    "--level: expected a level number from 1, or all, got \"" + o.level + "\"");
    if (const std::string problem = LevelChoice::Problem(folder, list, level); !problem.empty()) {
        if (list.problems.size() > 1)
            for (const LevelProblem& p : list.problems)
                std::fprintf(stderr, "islands batch: %s\n", p.Text().c_str());
        return Fail(progress, problem);
    }
    std::vector<int> levels;  // level 0: all of them
    for (int l = 1; l <= static_cast<int>(list.levels.size()); ++l)
        if (level == 0 || l == level) levels.push_back(l);

    const TuningChoice::Choice tuning = TuningChoice::Choose(o.tuning, o.sets, folder, program);
    if (!tuning.ok()) {
        // Prints all errors but the last, which goes through Fail for the exit code: of three
        // errors, 0 and 1 are printed here. A choice that is not ok must hold at least one error,
        // since back() is taken.
        for (std::size_t i = 0; i + 1 < tuning.errors.size(); ++i)
            std::fprintf(stderr, "islands batch: %s\n", tuning.errors[i].c_str());
        return Fail(progress, tuning.errors.back());
    }
    // The games are planned once per variant, so a batch without --vary relies on Grid giving one
    // variant.
    const std::optional<std::vector<BatchSweep::Variant>> variants =
        BatchSweep::Grid(o.vary, error);
    if (!variants) return Fail(progress, error);
    if (!o.plan.empty() && (!o.csv.empty() || !o.reportFile.empty()))
        return Fail(progress,
                    "--csv and --report are written when the plan's results are collected "
                    "(islands batch --collect DIR --csv ...), not with --plan");
    if (o.plan.empty() && !o.results.empty())
        return Fail(progress, "--results names the folder of a --plan's results; give --plan too");

    Flags::File csv, report, planFile;
    // Opened before the first game, so a path that cannot be written is told at once and not after
    // a long batch.
    if (!o.reportFile.empty() && !(report = Flags::OpenForWriting("--report", o.reportFile, error)))
        return Fail(progress, error);
    if (!o.csv.empty() && !(csv = Flags::OpenForWriting("--csv", o.csv, error)))
        return Fail(progress, error);
    // --sim-program wins when given. On Linux /proc/self/exe links to the running program; if it
    // cannot be read, the name in program is made absolute instead.
    fs::path simProgram = o.simProgram;
    if (simProgram.empty()) {
        // This very program, wherever it was started from.
        simProgram = fs::read_symlink("/proc/self/exe", ec);
        if (ec) simProgram = fs::absolute(program, ec);
    }
    // The order is variant, then level, then seed. Two variants, levels 1 and 2 and 3 games make
    // 12 jobs; index 7 is the second variant, level 1, seed + 1.
    std::vector<BatchRunner::Job> plan;
    for (std::size_t v = 0; v < variants->size(); ++v) {
        std::vector<std::string> args;
        for (const std::string& set : (*variants)[v].sets) args.insert(args.end(), {"--set", set});
        // This level hides the outer one, which is 0 when all levels are played.
        for (int level : levels)
            for (int k = 0; k < games; ++k)
                plan.push_back(
                    {level, seed + static_cast<std::uint64_t>(k), static_cast<int>(v), args});
    }
    // The arguments common to all games, the batch's own --set values among them. What differs, a
    // variant's --set values, the level and the seed, travels in each job.
    std::vector<std::string> simArgs = {"--json",   "--no-progress", "--report-every",
                                        "0",        "--max-minutes", Flags::Shown(o.maxMinutes),
                                        "--levels", folder.string()};
    if (o.idle) simArgs.push_back("--idle");
    // The file the batch checked, so that every game reads that one, wherever it runs.
    if (o.botSkill != "expert") simArgs.insert(simArgs.end(), {"--bot-skill", o.botSkill});
    if (!tuning.file.empty()) simArgs.insert(simArgs.end(), {"--tuning", tuning.file});
    for (const TuningSetting& set : tuning.overrides)
        simArgs.insert(simArgs.end(), {"--set", set.text});

    // Tell reads the batch's description from this record. With --plan it is handed to Write, and
    // Collect gets such a record back, so both ways share Tell.
    BatchPlan::About about;
    about.games = games;
    about.seed = seed;
    about.maxMinutes = o.maxMinutes;
    about.idle = o.idle;
    // Filled for a sweep only, since Tell takes a list with names in it as a sweep, even if there
    // is just one.
    if (!o.vary.empty())
        for (const BatchSweep::Variant& v : *variants) about.variants.push_back(v.name);
    about.tuning = tuning.file.empty() ? "built in" : tuning.file;
    // With the file a.json and one setting x=1 the text becomes \"a.json --set x=1\".
    for (const TuningSetting& set : tuning.overrides) about.tuning += " --set " + set.text;

    if (!o.plan.empty()) {
        fs::path results = o.results;
        if (results.empty()) {
            // The last extension is dropped: a plan /tmp/run.txt gets the folder /tmp/run-results.
            const fs::path p = fs::absolute(o.plan, ec);
            results = p.parent_path() / (p.stem().string() + "-results");
        }
        // Absolute, so that the commands find the folder wherever the job runner starts them.
        results = fs::absolute(results, ec);
        // The folder first: a plan file is only begun once its results have a place.
        if (const std::string problem = BatchPlan::MakeFolder(results); !problem.empty())
            return Fail(progress, problem);
        if (!(planFile = Flags::OpenForWriting("--plan", o.plan, error)))
            return Fail(progress, error);
        if (const std::string problem =
                BatchPlan::Write(planFile.get(), results, simProgram, simArgs, plan, about);
            !problem.empty())
            return Fail(progress, problem);
        // With a plan, jobs serves only this hint. The names in the two commands are quoted so
        // that spaces in them survive the shell.
        std::printf(
            "wrote %zu games to %s; their results go to %s\n"
            "run them with, say:  parallel --jobs %d < %s\n"
            "then tell them with: islands batch --collect %s\n",
            plan.size(), o.plan.c_str(), results.string().c_str(), jobs,
            BatchPlan::Quote(o.plan).c_str(), BatchPlan::Quote(results.string()).c_str());
        return 0;
    }

    // Declared before the runner that uses its path, so it goes after it; each return below
    // removes the folder.
    const WorkDir work(MakeWorkDir(error));
    if (work.path().empty()) return Fail(progress, error);
    const BatchRunner runner(simProgram, simArgs, work.path(), jobs);
    // Hands over the whole plan with two callbacks: one draws the progress, the other tells
    // whether a signal has asked for a stop.
    std::vector<BatchGame> results = runner.Run(
        plan,
        [&](int done, int total) {
            progress.Show(done, total,
                          std::to_string(done) + "/" + std::to_string(total) + " games");
        },
        [] { return StopSignals::stopped() != 0; });
    progress.Clear();
    // Read once and kept, so the message and the exit code name the same signal even if another
    // arrives while the results are told.
    const int stoppedBy = StopSignals::stopped();
    // A stop leaves games in the list that did not finish; they go before Tell, which would
    // otherwise count them in its tables.
    std::erase_if(results, [](const BatchGame& g) { return !g.finished(); });
    if (stoppedBy != 0)
        std::fprintf(stderr,
                     "islands batch: stopped by %s: %zu of %zu games had finished; they are "
                     "told below, the others were stopped or never started\n",
                     StopSignals::Name(stoppedBy).c_str(), results.size(), plan.size());

    // Names of all levels of the folder, not just the ones played, so that level n stays at index
    // n - 1.
    std::vector<std::string> levelNames;
    for (const LevelData& l : list.levels) levelNames.push_back(l.name);
    // The games that finished are told even after a stop. The signal then takes precedence over
    // Tell's own code: SIGINT, number 2, gives 130.
    const int told = Tell(progress, o, results, about, csv, report, levelNames);
    // As a shell tells a program a signal ended, though this one ended it cleanly.
    if (stoppedBy != 0) return 128 + stoppedBy;
    return told;
}
