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

#include "app/batch/BatchRunner.h"
#include "app/batch/BatchSummary.h"
#include "app/bot/BotSkill.h"
#include "app/sim/Flags.h"
#include "app/sim/LevelChoice.h"
#include "app/sim/ProgressBar.h"
#include "app/sim/StopSignals.h"

namespace fs = std::filesystem;

namespace {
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
        if (!dir_.empty()) fs::remove_all(dir_, ignored);
    }
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;
    const fs::path& path() const { return dir_; }

private:
    fs::path dir_;
};

fs::path MakeWorkDir(std::string& error) {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "islands-batch-XXXXXX").string();
    if (ec || !mkdtemp(pattern.data())) {
        error = "no temporary folder for the games' files: " +
                (ec ? ec.message() : std::string(std::strerror(errno)));
        return {};
    }
    return pattern;
}
}  // namespace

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
                    "seconds, failure) to this CSV file")
        ->type_name("FILE");
    batch
        .add_option("--report", o.reportFile,
                    "Write an HTML page (self-contained, inline SVG) of each level's game times "
                    "and the win rates")
        ->type_name("FILE.html");
    LevelChoice::AddFolderOption(batch, o.levels);
    batch.add_flag("--idle", o.idle, "Games without the bot: nobody steers Blue");
    batch.add_flag("--no-progress", o.noProgress, "No progress bar on stderr");
    batch.add_option("--bot-skill", o.botSkill,
                     "The bot's skill in every game: novice, casual or expert (see islands sim "
                     "--help)")
        ->type_name("SKILL")
        ->capture_default_str();
    // Which program plays the games (default: this one); for checking how failures are told.
    batch.add_option("--sim-program", o.simProgram)->group("");
    return batch;
}

int BatchCommand::Run(const BatchOptions& o, const std::string& program) {
    const StopSignals stopSignals;
    ProgressBar progress(stderr, !o.noProgress);

    int games = 0;
    if (!Flags::Whole(o.games, games) || games < 1)
        return Fail(progress, "--games: expected a whole number from 1, got \"" + o.games + "\"");
    int jobs = static_cast<int>(std::thread::hardware_concurrency());
    if (jobs < 1) jobs = 1;
    if (!o.jobs.empty() && (!Flags::Whole(o.jobs, jobs) || jobs < 1))
        return Fail(progress, "--jobs: expected a whole number from 1, got \"" + o.jobs + "\"");
    std::uint64_t seed = 0;
    if (const std::string problem = Flags::Seed(o.seed, seed); !problem.empty())
        return Fail(progress, problem);
    if (seed > std::numeric_limits<std::uint64_t>::max() - static_cast<std::uint64_t>(games - 1))
        return Fail(progress, "--seed " + o.seed + ": the last game's seed would pass " +
                                  "18446744073709551615");
    if (const std::string problem = Flags::GameTime("--max-minutes", o.maxMinutes);
        !problem.empty())
        return Fail(progress, problem);

    if (!BotSkill::Named(o.botSkill))
        return Fail(progress, "--bot-skill: expected novice, casual or expert, got \"" +
                                  o.botSkill + "\"");
    if (o.idle && o.botSkill != "expert")
        return Fail(progress, "--bot-skill goes with the bot, not with --idle");

    std::string error;
    const std::optional<fs::path> found = LevelChoice::Folder(o.levels, program, error);
    if (!found) return Fail(progress, error);
    std::error_code ec;
    const fs::path folder = fs::absolute(*found, ec);
    // The children tell of the levels' problems themselves.
    const LevelLoader::List list = LevelChoice::LoadQuietly(folder);
    int level = 0;
    if (o.level != "all" && (!Flags::Whole(o.level, level) || level < 1))
        return Fail(progress,
                    "--level: expected a level number from 1, or all, got \"" + o.level + "\"");
    if (const std::string problem = LevelChoice::Problem(folder, list, level); !problem.empty())
        return Fail(progress, problem);
    std::vector<int> levels;  // level 0: all of them
    for (int l = 1; l <= static_cast<int>(list.levels.size()); ++l)
        if (level == 0 || l == level) levels.push_back(l);

    Flags::File csv, report;
    if (!o.reportFile.empty() && !(report = Flags::OpenForWriting("--report", o.reportFile, error)))
        return Fail(progress, error);
    if (!o.csv.empty() && !(csv = Flags::OpenForWriting("--csv", o.csv, error)))
        return Fail(progress, error);
    fs::path simProgram = o.simProgram;
    if (simProgram.empty()) {
        // This very program, wherever it was started from.
        simProgram = fs::read_symlink("/proc/self/exe", ec);
        if (ec) simProgram = fs::absolute(program, ec);
    }
    const WorkDir work(MakeWorkDir(error));
    if (work.path().empty()) return Fail(progress, error);

    std::vector<BatchRunner::Job> plan;
    for (int level : levels)
        for (int k = 0; k < games; ++k)
            plan.push_back({level, seed + static_cast<std::uint64_t>(k)});
    std::vector<std::string> simArgs = {"--json",   "--no-progress", "--report-every",
                                        "0",        "--max-minutes", Flags::Shown(o.maxMinutes),
                                        "--levels", folder.string()};
    if (o.idle) simArgs.push_back("--idle");
    if (o.botSkill != "expert") simArgs.insert(simArgs.end(), {"--bot-skill", o.botSkill});
    const BatchRunner runner(simProgram, simArgs, work.path(), jobs);
    std::vector<BatchGame> results = runner.Run(
        plan,
        [&](int done, int total) {
            progress.Show(done, total,
                          std::to_string(done) + "/" + std::to_string(total) + " games");
        },
        [] { return StopSignals::stopped() != 0; });
    progress.Clear();
    const int stoppedBy = StopSignals::stopped();
    std::erase_if(results, [](const BatchGame& g) { return !g.finished(); });
    if (stoppedBy != 0)
        std::fprintf(stderr,
                     "islands batch: stopped by %s: %zu of %zu games had finished; they are "
                     "told below, the others were stopped or never started\n",
                     StopSignals::Name(stoppedBy).c_str(),
                     results.size(), plan.size());

    const std::vector<BatchSummary::Row> rows = BatchSummary::Rows(results);
    BatchSummary::PrintTable(stdout, rows);
    int failed = 0;
    for (const BatchGame& g : results)
        if (g.failed()) {
            ++failed;
            std::fprintf(stderr, "islands batch: level %d seed %llu failed: %s\n", g.level,
                         static_cast<unsigned long long>(g.seed), g.failure.c_str());
        }
    if (csv && !BatchSummary::WriteCsv(csv.get(), results))
        return Fail(progress, "--csv " + o.csv + ": writing the file failed");
    const std::string about =
        std::to_string(games) + " games per level, seeds " + std::to_string(seed) + " to " +
        std::to_string(seed + static_cast<std::uint64_t>(games - 1)) + ", at most " +
        Flags::Shown(o.maxMinutes) + " minutes of game time each" +
        (o.idle ? std::string(", without the bot")
                : ", the bot (" + o.botSkill + ") playing Blue") + "; " + std::to_string(failed) +
        " failed.";
    std::vector<std::string> levelNames;
    for (const LevelData& l : list.levels) levelNames.push_back(l.name);
    std::string replayFlags = " --max-minutes " + Flags::Shown(o.maxMinutes);
    if (o.idle) replayFlags += " --idle";
    const std::string watchFlags = o.botSkill != "expert" ? " --bot-skill " + o.botSkill : "";
    replayFlags += watchFlags;
    if (report &&
        !BatchSummary::WriteHtml(report.get(), results, rows, about, levelNames, replayFlags,
                                 watchFlags))
        return Fail(progress, "--report " + o.reportFile + ": writing the page failed");
    // As a shell tells a program a signal ended, though this one ended it cleanly.
    if (stoppedBy != 0) return 128 + stoppedBy;
    if (failed > 0) {
        std::printf(
            "%d of %zu games failed (see stderr); they count neither as wins nor as losses\n",
            failed, results.size());
        return 1;
    }
    return 0;
}
