#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

// The built `islands` command run by the tests as a child process, its standard output and
// error going to one file, standard input empty. Safe to use from several threads at once
// (posix_spawn: the test process is never forked).
struct AppProcess {
    int exitCode = -1;  // -1: did not start or was killed
    std::string output;

    // The event lines ("[ m:ss] ..."), in order.
    std::vector<std::string> events() const;

    // $ISLANDS_BINARY, else <build>/src/app/islands seen from the test program in <build>/tests/.
    static std::filesystem::path Binary();
    // Runs to the end for a window: DISPLAY set to `display` (empty leaves it unset), no
    // sound. Gives up (exit code -1) after `limitSeconds`: a hung window must not hang the
    // suite.
    static AppProcess Run(const std::vector<std::string>& args, const std::string& display,
                          int limitSeconds = 240);
    // Runs to the end in the test's own environment, keeping the output in `outputFile`.
    // Gives up (exit code -1) after `limitSeconds`.
    static AppProcess RunLogged(const std::vector<std::string>& args,
                                const std::filesystem::path& outputFile, int limitSeconds);

    // A run the test stops itself (a kill at a moment of its choosing).
    class Running {
    public:
        // Starts the command with `args`; `environment` ("NAME=value" entries) replaces the
        // test's own when given. running() says whether it started.
        Running(const std::vector<std::string>& args, const std::filesystem::path& outputFile,
                const std::vector<std::string>* environment = nullptr);
        // A child still running is killed and reaped.
        ~Running();
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

        bool running() const { return pid_ > 0; }
        void Kill(int signal);
        // Waits at most `limitSeconds` (then kills it); the wait status, or -1 when it never
        // started.
        int Wait(int limitSeconds);
        bool timedOut() const { return timedOut_; }

    private:
        pid_t pid_ = -1;
        bool timedOut_ = false;
    };
};
