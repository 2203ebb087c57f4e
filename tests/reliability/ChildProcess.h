#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

// A program run by the tests, its standard output and error going to one file. Safe to use
// from several threads at once (posix_spawn, no fork of the test process).
class ChildProcess {
public:
    // Starts `program` with `args`; running() says whether it started.
    ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                 const std::filesystem::path& output);
    // A child still running is killed and reaped.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool running() const { return pid_ > 0; }
    void Kill(int signal);
    // Waits at most `limitSeconds` (then kills it); the wait status, or -1 when it never started.
    int Wait(int limitSeconds);

    // Runs to the end and gives the exit code (-1 when killed or not started) and the output.
    struct Result {
        int exitCode = -1;
        std::string output;
    };
    static Result Run(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::filesystem::path& output, int limitSeconds);

    // The `islands` command of this build: $ISLANDS_BINARY, else <build>/src/app/islands seen
    // from the test program in <build>/tests/.
    static std::filesystem::path Islands();

private:
    pid_t pid_ = -1;
};
