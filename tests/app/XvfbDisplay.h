#pragma once

#include <sys/types.h>

#include <string>

// A private X display for one test: an Xvfb server on a display number it picks itself
// (-displayfd), stopped when this goes. Tests skip when there is no Xvfb binary (run
// scripts/bootstrap, which installs it).
class XvfbDisplay {
public:
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // Whether the Xvfb binary is on the PATH.
    static bool Available();
    // ":N" once the server is up; empty when it could not start (see problem()).
    const std::string& name() const { return name_; }
    const std::string& problem() const { return problem_; }

private:
    pid_t pid_ = -1;
    std::string name_;
    std::string problem_;
};
