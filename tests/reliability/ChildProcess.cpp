/*
 * Starts a program with its output sent to a file, waits for it within a time limit and reads back
 * its exit code and text. The object owns one child through pid_, and a pid_ of 0 or less means
 * there is none to signal or reap. Run chains the steps: construct, Wait, then read the file.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

ChildProcess::ChildProcess(const fs::path& program, const std::vector<std::string>& args,
                           const fs::path& output) {
    std::vector<std::string> all{program.string()};
    all.insert(all.end(), args.begin(), args.end());
    // These pointers lead into the strings of all, so all must stay alive and unchanged until the
    // spawn call; the list ends with a null.
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Must follow the open of stdout, so that both streams go to the same file.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

void ChildProcess::Kill(int signal) {
    if (pid_ > 0) kill(pid_, signal);
}

int ChildProcess::Wait(int limitSeconds) {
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
            // A hung child must not hang the suite.
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Cleared once reaped, so a later Kill or the destructor cannot signal another process that
    // was given the same id.
    pid_ = -1;
    return status;
}

ChildProcess::Result ChildProcess::Run(const fs::path& program,
                                       const std::vector<std::string>& args, const fs::path& output,
                                       int limitSeconds) {
    Result r;
    int status = -1;
    {
        ChildProcess child(program, args, output);
        status = child.Wait(limitSeconds);
    }
    // Wait gives a raw wait status; a child ended by a signal leaves exitCode at its default.
    if (status != -1 && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    std::ifstream in(output, std::ios::binary);
    r.output.assign(std::istreambuf_iterator<char>(in), {});
    return r;
}

fs::path ChildProcess::Islands() {
    if (const char* env = std::getenv("ISLANDS_BINARY"); env && *env) return env;
    // Goes one level up from the running binary's directory, so build/tests/t leads to
    // build/src/app/islands.
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "src" / "app" /
           "islands";
}
