#include "AppProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

std::filesystem::path AppProcess::Binary() {
    if (const char* env = std::getenv("ISLANDS_BINARY"); env && *env) return env;
    // <build>/tests/tests_app -> <build>/src/app/islands
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    return self.parent_path().parent_path() / "src" / "app" / "islands";
}

AppProcess AppProcess::Run(const std::vector<std::string>& args, const std::string& display,
                           int limitSeconds) {
    AppProcess result;
    const std::filesystem::path binary = Binary();
    char logTemplate[] = "/tmp/islands-app-XXXXXX";
    const int log = ::mkstemp(logTemplate);
    if (log < 0) {
        result.output = "cannot make a log file";
        return result;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(log, 1);
        ::dup2(log, 2);
        if (display.empty())
            ::unsetenv("DISPLAY");
        else
            ::setenv("DISPLAY", display.c_str(), 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // In the sanitizer build the window's leak check is off: Mesa's software GL driver
        // keeps a few hundred bytes per context and is unloaded before the check runs, so its
        // stacks cannot be told apart from ours. Memory errors are still caught.
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
        std::vector<char*> argv;
        const std::string name = binary.string();
        argv.push_back(const_cast<char*>(name.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(name.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(log);
    if (pid > 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
        int status = 0;
        for (;;) {
            const pid_t done = ::waitpid(pid, &status, WNOHANG);
            if (done == pid) {
                result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                break;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                result.output = "(killed after " + std::to_string(limitSeconds) + " s)\n";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    std::ifstream in(logTemplate);
    std::stringstream text;
    text << in.rdbuf();
    result.output += text.str();
    std::filesystem::remove(logTemplate);
    return result;
}
