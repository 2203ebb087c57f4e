/*
 * Starts the app as a child process, sends its output to a file and gathers exit code and text for
 * the tests. Run makes a temporary file and a window environment of its own, while RunLogged
 * writes to the caller's file and passes the environment on as it is. Both build a Running, which
 * spawns in its constructor, and hand it to Finish, which waits and then reads the file. Running
 * owns the child through pid_: a positive value is a child not yet collected, and Wait leaves it
 * at -1.
 */
#include "AppProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The test's environment for a window: DISPLAY as asked, SDL without sound.
std::vector<std::string> WindowEnvironment(const std::string& display) {
    // The = has to follow the name directly, so a longer variable that begins the same way does
    // not match. The size test comes first to keep the index in range.
    const auto named = [](std::string_view entry, std::string_view name) {
        return entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=';
    };
    std::vector<std::string> env;
    bool asan = false;
    for (char** e = environ; *e; ++e) {
        // Left out here and added below, so the child gets no second entry for either name. With
        // an empty display, DISPLAY stays out altogether.
        if (named(*e, "DISPLAY") || named(*e, "SDL_AUDIODRIVER")) continue;
        asan = asan || named(*e, "ASAN_OPTIONS");
        env.emplace_back(*e);
    }
    if (!display.empty()) env.push_back("DISPLAY=" + display);
    env.emplace_back("SDL_AUDIODRIVER=dummy");
    // In the sanitizer build the window's leak check is off: Mesa's software GL driver keeps
    // a few hundred bytes per context and is unloaded before the check runs, so its stacks
    // cannot be told apart from ours. Memory errors are still caught.
    if (!asan) env.emplace_back("ASAN_OPTIONS=detect_leaks=0");
    return env;
}

AppProcess Finish(AppProcess::Running& child, const fs::path& outputFile, int limitSeconds) {
    AppProcess result;
    // Read before Wait, which gives up the process id.
    const bool started = child.running();
    const int status = child.Wait(limitSeconds);
    // A child ended by a signal, as on a timeout, has no exit code, so exitCode keeps its default.
    if (status != -1 && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (!started) result.output = "(did not start)\n";
    if (child.timedOut()) result.output = "(killed after " + std::to_string(limitSeconds) + " s)\n";
    std::ifstream in(outputFile, std::ios::binary);
    // Appended, so a notice set above stays in front of the child's own text.
    result.output.append(std::istreambuf_iterator<char>(in), {});
    return result;
}

}  // namespace

fs::path AppProcess::Binary() {
    if (const char* env = std::getenv("ISLANDS_BINARY"); env && *env) return env;
    // Goes two levels up from the test program: from build/tests/x to build/src/app/islands.
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "src" / "app" /
           "islands";
}

AppProcess AppProcess::Run(const std::vector<std::string>& args, const std::string& display,
                           int limitSeconds) {
    // Must be a writable array, because mkstemp puts the final name into it.
    char logTemplate[] = "/tmp/islands-app-XXXXXX";
    const int log = ::mkstemp(logTemplate);
    if (log < 0) {
        AppProcess result;
        result.output = "cannot make a log file";
        return result;
    }
    ::close(log);
    const fs::path outputFile = logTemplate;
    const std::vector<std::string> env = WindowEnvironment(display);
    AppProcess result;
    {
        // The block ends the child's owner before the file is removed.
        Running child(args, outputFile, &env);
        result = Finish(child, outputFile, limitSeconds);
    }
    fs::remove(outputFile);
    return result;
}

AppProcess AppProcess::RunLogged(const std::vector<std::string>& args, const fs::path& outputFile,
                                 int limitSeconds) {
    Running child(args, outputFile);
    return Finish(child, outputFile, limitSeconds);
}

AppProcess::Running::Running(const std::vector<std::string>& args, const fs::path& outputFile,
                             const std::vector<std::string>* environment) {
    std::vector<std::string> all{Binary().string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of all, so it must not grow after this.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    if (environment)
        for (const std::string& e : *environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Has to come after stdout is opened: stderr becomes a copy of it, and both share one file
    // position.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    // On failure pid_ is not set, and the other methods then do nothing.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(),
                    environment ? envp.data() : environ) == 0)
        pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
}

AppProcess::Running::~Running() {
    // Zero or a negative id must not reach kill, which would signal a whole group of processes.
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

// Does not collect the child, so Wait can still fetch its status.
void AppProcess::Running::Kill(int signal) {
    if (pid_ > 0) kill(pid_, signal);
}

// Polls every 2 ms, since waitpid has no time limit. The result is the raw wait status, or -1 if
// there is no child to wait for.
int AppProcess::Running::Wait(int limitSeconds) {
    if (pid_ <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) break;
        if (done < 0) {
            pid_ = -1;
            return -1;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid_, SIGKILL);
            // Blocks until the killed child is collected, so no zombie stays behind.
            waitpid(pid_, &status, 0);
            timedOut_ = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    pid_ = -1;
    return status;
}

// Keeps the lines that begin with [, in output order, and drops the notices from Finish, which
// begin with a round bracket.
std::vector<std::string> AppProcess::events() const {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] == '[') lines.push_back(line);
    return lines;
}
