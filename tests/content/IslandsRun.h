#pragma once

// Runs the built `islands` command as a child process: what it prints and how it exits.
// Each test gets its own folder, which is also the child's XDG_DATA_HOME (so the desktop
// game's saved game is never touched) and TMPDIR.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempFolder.h"

struct IslandsRun {
    int exitCode = -1;
    std::string out, err;
};

class IslandsRunTest : public ::testing::Test {
protected:
    // The `islands` binary of this build: <build>/tests/tests_content -> <build>/src/app/islands.
    static std::filesystem::path Binary() {
        if (const char* env = std::getenv("ISLANDS_BINARY"); env && *env) return env;
        return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "src" /
               "app" / "islands";
    }
    static std::string Quote(const std::string& s) {
        std::string q = "'";
        for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    }
    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static int Lines(const std::string& text) {
        int n = 0;
        for (char c : text) n += c == '\n' ? 1 : 0;
        return n;
    }
    // FNV-1a, 64 bits: a log's fingerprint.
    static std::uint64_t Hash(const std::string& text) {
        std::uint64_t h = 14695981039346656037ull;
        for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
        return h;
    }

    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(Binary()))
            << "the islands command is not built at " << Binary();
        ASSERT_FALSE(dir_.empty()) << "cannot make a temp folder";
        std::filesystem::create_directories(dir_ / "data");
        std::filesystem::create_directories(dir_ / "tmp");
    }
    // A failed test's folder stays for a look.
    void TearDown() override {
        if (HasFailure()) temp_.Keep();
    }

    // The shell command line of `islands <command> <args>` in this test's surroundings.
    std::string CommandLine(const std::string& command, const std::vector<std::string>& args) {
        std::string line = "XDG_DATA_HOME=" + Quote((dir_ / "data").string()) +
                           " TMPDIR=" + Quote((dir_ / "tmp").string()) + " " +
                           Quote(Binary().string()) + " " + command;
        for (const std::string& a : args) line += " " + Quote(a);
        return line;
    }

    // Standard output and error apart; never a terminal, so no progress bar.
    IslandsRun Run(const std::string& command, const std::vector<std::string>& args) {
        const std::string line = CommandLine(command, args) + " >" +
                                 Quote((dir_ / "out").string()) + " 2>" +
                                 Quote((dir_ / "err").string()) + " </dev/null";
        IslandsRun r;
        const int status = std::system(line.c_str());
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = Read(dir_ / "out");
        r.err = Read(dir_ / "err");
        return r;
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // The desktop game's own saved game, as the child would find it.
    std::filesystem::path DesktopSave() const { return dir_ / "data" / "islands" / "save.db"; }

    TempFolder temp_{"islands"};
    const std::filesystem::path& dir_ = temp_.path();
};
