/*
 * Starts an Xvfb server as a child process and learns its display number through a pipe. The
 * constructor blocks until the number arrives, the pipe closes or the wait times out, and leaves
 * either name_ or problem_ set; the destructor stops the child.
 */
#include "XvfbDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::filesystem::path candidate = std::filesystem::path(dir) / program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

}  // namespace

bool XvfbDisplay::Available() { return !FindOnPath("Xvfb").empty(); }

XvfbDisplay::XvfbDisplay() {
    const std::string xvfb = FindOnPath("Xvfb");
    if (xvfb.empty()) {
        problem_ = "no Xvfb on the PATH";
        return;
    }
    int fds[2];
    if (::pipe(fds) != 0) {
        problem_ = "pipe failed";
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(fds[0]);
        const int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
        }
        // The descriptor stays open across execl, so the server can write to it by number.
        const std::string fd = std::to_string(fds[1]);
        ::execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x1024x24",
                "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid_ < 0) {
        ::close(fds[0]);
        problem_ = "fork failed";
        return;
    }
    // The server writes its display number once it accepts connections.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // Each byte may take up to 20 seconds. The parent has closed its write end, so if execl fails
    // and the child exits, read returns 0 and the loop ends.
    while (::poll(&p, 1, 20000) > 0) {
        char c;
        const ssize_t n = ::read(fds[0], &c, 1);
        if (n <= 0 || c == '\n') break;
        number += c;
    }
    ::close(fds[0]);
    if (number.empty()) {
        problem_ = "Xvfb did not report a display";
        return;
    }
    name_ = ":" + number;
}

XvfbDisplay::~XvfbDisplay() {
    // No child was started; kill with -1 would signal every process this user may signal.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    // Collects the child so that no zombie stays behind, and waits again when a signal interrupts
    // the call.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
}
