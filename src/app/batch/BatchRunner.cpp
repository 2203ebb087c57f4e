/*
 * Plays games as child processes, a limited number at a time, and turns what each leaves behind
 * into a BatchGame. Run sends a child's stdout and stderr to files named after the job's index,
 * polls for children that have ended, and hands their files and wait status to Outcome. Each
 * result goes into the slot of its job's index, so the order of finishing does not matter. A map
 * from pid to index and start time ties a reaped child to its slot. Outcome is static and needs no
 * runner, which lets BatchPlan::Collect use it too.
 */
#include "app/batch/BatchRunner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

// POSIX leaves it to the program to declare this. Run passes it to posix_spawn, so the children
// inherit this process's environment.
extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;

// A file that cannot be opened reads as "", which Outcome reports as a summary that does not parse
// if the child exited with 0.
std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The last non-empty line of a child's stderr: its one-line error, if it gave one.
std::string LastLine(const std::string& text) {
    // Trailing line ends are skipped first: in "a\nb\n\n" end lands on the b and start on the line
    // end before it, which gives "b". Without an earlier line end the text is taken from its
    // beginning.
    std::size_t end = text.find_last_not_of("\r\n");
    if (end == std::string::npos) return "";
    const std::size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1,
                       end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// Level, seed and variant come from the job, since a failed child may have printed nothing. The
// times and counts keep their zero defaults.
BatchGame Failure(const BatchRunner::Job& job, std::string why) {
    BatchGame game;
    game.level = job.level;
    game.seed = job.seed;
    game.variant = job.variant;
    game.result = "failed";
    game.failure = std::move(why);
    return game;
}

// How often the children are looked at, and how long stopped ones may take to end.
constexpr std::chrono::milliseconds kPoll{10};
constexpr std::chrono::seconds kLinger{5};

// What Run must remember of a child until it is reaped: its place in jobs, which also names its
// files, and when it was started.
struct Running {
    std::size_t index;
    Clock::time_point started;
};
}  // namespace

// A limit below 1 is raised to 1; with 0, Run would never start a game and would loop without end.
BatchRunner::BatchRunner(std::filesystem::path program, std::vector<std::string> simArgs,
                         std::filesystem::path workDir, int jobs)
    : program_(std::move(program)),
      simArgs_(std::move(simArgs)),
      workDir_(std::move(workDir)),
      jobs_(jobs < 1 ? 1 : jobs) {}

// The checks run from the process to its words: killed, bad exit code, unusable summary, unknown
// result. The first that applies decides, so a child that printed a whole summary but exited with
// 3 is still a failure.
BatchGame BatchRunner::Outcome(const Job& job, int status, const std::string& out,
                               const std::string& err) {
    const std::string said = LastLine(err);
    if (WIFSIGNALED(status))
        return Failure(job, "killed by signal " + std::to_string(WTERMSIG(status)));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return Failure(job, "exit code " +
                                std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                                (said.empty() ? "" : ": " + said));
    const nlohmann::json summary = nlohmann::json::parse(out, nullptr, false);
    // Tests that a key is there and has the right type before it is read. contains comes before
    // the const operator[], which must not be given a missing key.
    const auto has = [&](const char* key, auto check) {
        return summary.is_object() && summary.contains(key) && (summary[key].*check)();
    };
    if (summary.is_discarded() || !has("result", &nlohmann::json::is_string) ||
        !has("gameSeconds", &nlohmann::json::is_number) ||
        !has("conquests", &nlohmann::json::is_array))
        return Failure(job,
                       "no summary that parses (expected a JSON object with result, gameSeconds "
                       "and conquests)");
    const std::string result = summary["result"].get<std::string>();
    // BatchSummary::Rows counts whatever is not won, lost or failed as undecided, so an unknown
    // word has to be stopped here.
    if (result != "won" && result != "lost" && result != "undecided")
        return Failure(job, "unknown result \"" + result + "\"");
    BatchGame game;
    game.level = job.level;
    game.seed = job.seed;
    game.variant = job.variant;
    game.result = result;
    // Unlike the fields above, the tuning hash and the bot's skill are optional: without them the
    // strings stay "" and the game still counts.
    if (summary.contains("tuning") && summary["tuning"].is_object() &&
        summary["tuning"].contains("hash") && summary["tuning"]["hash"].is_string())
        game.tuning = summary["tuning"]["hash"].get<std::string>();
    game.gameSeconds = summary["gameSeconds"].get<double>();
    game.conquests = static_cast<int>(summary["conquests"].size());
    // Counted from the conquests, so that a summary of an older build says them too.
    for (const nlohmann::json& c : summary["conquests"]) {
        // A conquest without a readable team name gives "" instead of throwing.
        const auto team = [&c](const char* key) {
            return c.is_object() && c.contains(key) && c[key].is_string()
                       ? c[key].get<std::string>()
                       : std::string();
        };
        // Red to Green is a rival conquest, Blue to Red is an island lost by Blue, and Red to Blue
        // counts as neither. A conquest with no known former owner is left out of both.
        const std::string from = team("from"), to = team("to");
        if (from == "Blue")
            ++game.blueIslandsLost;
        else if (!from.empty() && to != "Blue")
            ++game.rivalConquests;
    }
    if (summary.contains("botSkill") && summary["botSkill"].is_string())
        game.botSkill = summary["botSkill"].get<std::string>();
    return game;
}

std::vector<BatchGame> BatchRunner::Run(const std::vector<Job>& jobs,
                                        const std::function<void(int, int)>& onDone,
                                        const std::function<bool()>& stopped) const {
    // Every slot starts with result "", which means unfinished; a game that is never started or is
    // cut short simply keeps it.
    std::vector<BatchGame> games(jobs.size());
    std::map<pid_t, Running> running;
    std::size_t next = 0;
    int done = 0;
    const auto file = [&](std::size_t i, const char* ext) {
        return (workDir_ / ("game-" + std::to_string(i) + ext)).string();
    };
    // Call this only for a child that has been reaped, as its files are complete only then. The
    // wall time runs until the end is noticed and the files are read, so it can be slightly longer
    // than the child lived.
    const auto finish = [&](std::size_t i, int status, Clock::time_point started) {
        games[i] = Outcome(jobs[i], status, Read(file(i, ".json")), Read(file(i, ".err")));
        games[i].wallSeconds = std::chrono::duration<double>(Clock::now() - started).count();
        if (onDone) onDone(++done, static_cast<int>(jobs.size()));
    };
    while (next < jobs.size() || !running.empty()) {
        // Fills the free places: with a limit of 4 and 10 jobs, four start at once and then one
        // more for each that ends.
        while (next < jobs.size() && static_cast<int>(running.size()) < jobs_) {
            const std::size_t i = next++;
            std::vector<std::string> args = {program_.string(), "sim"};
            args.insert(args.end(), simArgs_.begin(), simArgs_.end());
            args.insert(args.end(), jobs[i].args.begin(), jobs[i].args.end());
            args.insert(args.end(), {"--level", std::to_string(jobs[i].level), "--seed",
                                     std::to_string(jobs[i].seed), "--save", file(i, ".db")});
            // argv points into the strings of args, so args must not change between here and
            // posix_spawn. The list has to end with a null pointer.
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);

            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            // With stdin at /dev/null, children running side by side cannot take input from the
            // terminal.
            posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
            const std::string out = file(i, ".json"), err = file(i, ".err");
            // stdout and stderr go to separate files, so that log lines cannot end up inside the
            // JSON that Outcome parses.
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
            pid_t pid = 0;
            const Clock::time_point started = Clock::now();
            // posix_spawn returns the error number instead of setting errno, hence
            // strerror(failed) below. It takes the program as a path and does not search PATH.
            const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
            posix_spawn_file_actions_destroy(&actions);
            if (failed != 0) {
                games[i] = Failure(
                    jobs[i], "could not start " + program_.string() + ": " + std::strerror(failed));
                // A game that could not start still counts as done, so that the progress reaches
                // the total.
                if (onDone) onDone(++done, static_cast<int>(jobs.size()));
                continue;
            }
            running[pid] = {i, started};
        }
        // Only possible when the last starts all failed: no job is left, so the loop's own
        // condition ends it.
        if (running.empty()) continue;
        const bool stopping = stopped && stopped();
        if (stopping) {
            // A terminal's Ctrl-C reaches the children too; whatever stopped them, a game cut
            // short is no result.
            next = jobs.size();
            // These pids have not been reaped yet, so the system cannot have given them to another
            // process.
            for (const auto& [pid, r] : running) kill(pid, SIGTERM);
            const Clock::time_point asked = Clock::now();
            // Reaps the children until none is left, so that no zombies stay behind and no child
            // is still writing when the caller removes the folder.
            while (!running.empty()) {
                int status = 0;
                const pid_t pid = waitpid(-1, &status, WNOHANG);
                if (pid > 0) {
                    const auto it = running.find(pid);
                    // A game that ended whole before the stop still counts.
                    if (it != running.end() && WIFEXITED(status) && WEXITSTATUS(status) == 0)
                        finish(it->second.index, status, it->second.started);
                    // A child that ended in another way is dropped without calling finish, so its
                    // result stays "" and onDone is not called for it.
                    if (it != running.end()) running.erase(it);
                    continue;
                }
                if (pid < 0 && errno != EINTR) break;
                // Past the limit, SIGKILL is sent again on each poll to those not yet reaped.
                if (Clock::now() - asked > kLinger)
                    for (const auto& [p, r] : running) kill(p, SIGKILL);
                std::this_thread::sleep_for(kPoll);
            }
            break;
        }
        int status = 0;
        // Polled, so that a stop is seen within kPoll whatever the children do.
        const pid_t pid = waitpid(-1, &status, WNOHANG);
        // 0 means that children exist but none has ended. After one has been reaped there is no
        // sleep, so its place is filled at once.
        if (pid == 0) {
            std::this_thread::sleep_for(kPoll);
            continue;
        }
        // This can happen when SIGCHLD is ignored, since the system then discards the exit
        // statuses.
        if (pid < 0) {
            if (errno == EINTR) continue;
            // No child left to wait for, though some were counted as running: say so for each.
            for (const auto& [p, r] : running)
                games[r.index] = Failure(
                    jobs[r.index], std::string("lost track of the child: ") + std::strerror(errno));
            running.clear();
            continue;
        }
        const auto it = running.find(pid);
        // waitpid(-1) takes any child of this process, including one that other code started; such
        // a child is ignored here, but its status is gone for that code.
        if (it == running.end()) continue;
        // Copied, because erasing the entry invalidates the iterator.
        const Running r = it->second;
        running.erase(it);
        const bool whole = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        // Asks again, since the stop may have come after the check above. A child that Ctrl-C took
        // down is then left unfinished instead of being counted as a failure.
        if (stopped && stopped() && !whole) continue;
        finish(r.index, status, r.started);
    }
    return games;
}
