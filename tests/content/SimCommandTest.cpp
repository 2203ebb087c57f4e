// `islands sim`, the built command, run as a child process: what it prints, how it exits,
// and what it leaves in its save file.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/store/SqliteStore.h"

namespace {

namespace fs = std::filesystem;

struct SimRun {
    int exitCode = -1;
    std::string out, err;
};

// The `islands` binary of this build: <build>/tests/tests_content -> <build>/src/app/islands.
fs::path Binary() {
    if (const char* env = std::getenv("ISLANDS_BINARY"); env && *env) return env;
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "src" / "app" /
           "islands";
}

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SimCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(Binary())) << "the islands command is not built at " << Binary();
        const char* root = std::getenv("ISLANDS_TEST_TMP");
        const fs::path base = root && *root ? fs::path(root) : fs::temp_directory_path();
        fs::create_directories(base);
        std::string pattern = (base / "sim-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        if (!HasFailure()) fs::remove_all(dir_, ignored);
    }

    // Standard output and error apart; never a terminal, so no progress bar.
    SimRun Sim(const std::vector<std::string>& args) {
        std::string command = Quote(Binary().string()) + " sim";
        for (const std::string& a : args) command += " " + Quote(a);
        command += " >" + Quote((dir_ / "out").string()) + " 2>" + Quote((dir_ / "err").string()) +
                   " </dev/null";
        SimRun r;
        const int status = std::system(command.c_str());
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = Read(dir_ / "out");
        r.err = Read(dir_ / "err");
        return r;
    }
    std::string save() const { return (dir_ / "save.db").string(); }

    fs::path dir_;
};

int Lines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n' ? 1 : 0;
    return n;
}

TEST_F(SimCommandTest, TenSecondsPlayAndSaveTheGameWithASummary) {
    const SimRun r = Sim({"--seconds", "10", "--save", save()});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("start: level 1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("new game"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Blue (you)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("== summary"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("result: undecided (the game is still on) after 0:10"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("saved to " + save()), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("log: 0 errors, 0 warnings"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "") << "nothing went wrong, and stderr is no terminal";

    // The quit saved the running game, flushed to the file.
    SqliteStore::Opened opened = SqliteStore::Open(save());
    ASSERT_TRUE(opened.store) << opened.message;
    EXPECT_EQ(opened.store->GetInt("load", 0), 1);
    EXPECT_EQ(opened.store->GetInt("_level", 0), 1);
    EXPECT_TRUE(opened.store->HasKey("GlobalStorage0outIndex1"));
}

TEST_F(SimCommandTest, ResumeGoesOnWithTheSavedGameAndTheSameSeedReplaysTheSameGame) {
    const SimRun first = Sim({"--seconds", "20", "--seed", "42", "--level", "2", "--save", save()});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const SimRun again = Sim({"--seconds", "20", "--seed", "42", "--level", "2", "--save",
                              (dir_ / "again.db").string()});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const auto upToSave = [](const std::string& s) { return s.substr(0, s.find("saved to")); };
    EXPECT_EQ(upToSave(first.out), upToSave(again.out)) << "a seed replays its game";

    const SimRun resumed = Sim({"--seconds", "5", "--resume", "--save", save()});
    ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
    EXPECT_NE(resumed.out.find("start: level 2"), std::string::npos) << resumed.out;
    EXPECT_NE(resumed.out.find("resumed"), std::string::npos) << resumed.out;
}

TEST_F(SimCommandTest, BadFlagsEndWithOneLineAndANonZeroExit) {
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const std::vector<Case> cases = {
        {{"--level", "9"}, "--level 9"},
        {{"--level", "0"}, "--level: expected a level number from 1, got \"0\""},
        {{"--level", "two"}, "--level: expected a level number from 1, got \"two\""},
        {{"--seed", "abc"}, "--seed: expected a whole number"},
        {{"--seed", "-3"}, "--seed: expected a whole number"},
        {{"--seconds", "-1"}, "--seconds"},
        {{"--seconds", "soon"}, "--seconds"},
        {{"--frobnicate"}, "--frobnicate"},
        {{"--resume"}, "--resume: no game to go on with"},
        {{"--resume", "--level", "2"}, "--level cannot go with --resume"},
        {{"--levels", "/nonexistent-levels"}, "no level can be played from /nonexistent-levels"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--save", (dir_ / "bad.db").string(), "--seconds", "1"});
        // The case's own --seconds comes first and is the one parsed as wrong.
        if (c.args.front() == "--seconds") args.resize(c.args.size() + 2);
        const SimRun r = Sim(args);
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        EXPECT_NE(r.exitCode, 0) << shown;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << shown << ": " << r.err;
        EXPECT_EQ(Lines(r.err), 1) << shown << ": " << r.err;
        EXPECT_EQ(r.out.find("== summary"), std::string::npos) << shown;
    }
}

}  // namespace
