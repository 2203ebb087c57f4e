// `islands sim` and `islands batch` stopped by a signal, as a terminal, `kill` or a service
// manager stops them: a game is saved and summed up, a batch stops its children, keeps the
// games that finished and leaves no work folder behind.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/AppProcess.h"
#include "content/LevelFolder.h"
#include "engine/store/SqliteStore.h"
#include "support/TempFolder.h"

// POSIX leaves this declaration to the program; the batch test copies the list entry by entry to
// give its child a changed environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so the polling below may start before the
// child has created its output.
std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits (at most a minute) until `file` holds `what`.
bool WaitFor(const fs::path& file, const std::string& what) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        // The whole file is read again on each try, so a phrase that arrives in two writes is
        // still found once both halves are there.
        if (Read(file).find(what) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

class StopSignalTest : public ::testing::Test {
protected:
    void TearDown() override {
        // TearDown runs before the fixture's members are destroyed, so the request reaches dir_
        // while there is still a folder to keep.
        if (HasFailure()) dir_.Keep();
    }
    std::vector<std::string> Sim(const fs::path& save) const {
        return {"sim",           "--level", "1",           "--max-minutes", "30",
                "--no-progress", "--save",  save.string(), "--levels",      LevelFolder().string()};
    }

    TempFolder dir_{"stop"};
};

TEST_F(StopSignalTest, ASimStoppedBySignalSavesAndSumsUp) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // Copied into a string at once, because strsignal may reuse its buffer on a later call.
        const std::string name = strsignal(signal);
        SCOPED_TRACE(name);
        // One save per signal, for SIGTERM (15) game-15.db, so a game saved in one round cannot
        // satisfy the check of the next.
        const fs::path save = dir_.path() / ("game-" + std::to_string(signal) + ".db");
        const fs::path out = dir_.path() / "out";
        AppProcess::Running run(Sim(save), out);
        ASSERT_TRUE(run.running());
        // A signal that arrives before the program handles it would end the process by the default
        // action, so the test waits for a sign that play has begun.
        ASSERT_TRUE(WaitFor(out, "start: level 1")) << Read(out);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        run.Kill(signal);
        const int status = run.Wait(60);
        const std::string said = Read(out);
        // WEXITSTATUS means something only for a process that exited by itself, so this has to
        // hold before the code is compared. The code follows the shell's convention: 128 + 15 =
        // 143 for SIGTERM, 130 for SIGINT, 129 for SIGHUP.
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself: " << said;
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal) << said;
        // The program prints the constant's name, while strsignal gives a description such as
        // "Terminated", so the name is worked out here.
        const std::string which = signal == SIGTERM  ? "SIGTERM"
                                  : signal == SIGINT ? "SIGINT"
                                                     : "SIGHUP";
        EXPECT_NE(said.find("stop: " + which + " came"), std::string::npos) << said;
        EXPECT_NE(said.find("== summary"), std::string::npos) << said;
        EXPECT_NE(said.find("stopped: by " + which), std::string::npos) << said;
        EXPECT_NE(said.find("saved to " + save.string()), std::string::npos) << said;

        // Opened only after Wait has returned, when the sim no longer has the file in use. The
        // default of 0 makes a missing key fail the check below.
        SqliteStore::Opened opened = SqliteStore::Open(save);
        ASSERT_TRUE(opened.store) << opened.message;
        EXPECT_EQ(opened.store->GetInt("load", 0), 1) << "the game still on was saved";
    }
}

TEST_F(StopSignalTest, ASecondSignalEndsTheSimAtOnce) {
    const fs::path out = dir_.path() / "out";
    AppProcess::Running run(Sim(dir_.path() / "game.db"), out);
    ASSERT_TRUE(run.running());
    ASSERT_TRUE(WaitFor(out, "start: level 1")) << Read(out);
    // Two kinds, so that the kernel cannot fold them into one.
    run.Kill(SIGTERM);
    run.Kill(SIGINT);
    const int status = run.Wait(60);
    const std::string said = Read(out);
    ASSERT_TRUE(WIFSIGNALED(status)) << said;
    // With both signals pending at once the order of delivery is not the test's to choose, so
    // either may be the one that ends the process.
    EXPECT_TRUE(WTERMSIG(status) == SIGTERM || WTERMSIG(status) == SIGINT) << WTERMSIG(status);
    EXPECT_EQ(said.find("== summary"), std::string::npos) << said;
}

// A stand-in for `islands sim`: seed 1 finishes at once, the others play "forever".
TEST_F(StopSignalTest, AStoppedBatchStopsItsGamesKeepsTheFinishedAndCleansUp) {
    const fs::path tmp = dir_.path() / "tmp", csv = dir_.path() / "games.csv",
                   pids = dir_.path() / "pids", sim = dir_.path() / "fake-sim";
    fs::create_directories(tmp);
    // The unnamed stream closes at the end of this statement; a script still open for writing
    // could not be executed. The script finds its seed by remembering the previous argument. It
    // notes its pid before exec, which keeps the pid, so the number listed is that of the sleep
    // itself and no shell stands between.
    std::ofstream(sim) << "#!/bin/sh\n"
                          "seed=; previous=\n"
                          "for a in \"$@\"; do [ \"$previous\" = --seed ] && seed=$a; previous=$a; "
                          "done\n"
                          "if [ \"$seed\" = 1 ]; then\n"
                          "  echo '{\"result\":\"won\",\"gameSeconds\":400,\"conquests\":[{}]}'\n"
                          "  exit 0\n"
                          "fi\n"
                          "echo $$ >> '"
                       << pids.string()
                       << "'\n"
                          "exec sleep 300\n";
    fs::permissions(sim, fs::perms::owner_all);
    std::vector<std::string> environment;
    // An inherited TMPDIR is left out rather than followed by a second one, since which of two
    // entries wins depends on who reads them. With the folder to itself, the batch can be checked
    // for leftovers by listing all of tmp.
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("TMPDIR=", 0) != 0) environment.push_back(*e);
    environment.push_back("TMPDIR=" + tmp.string());

    const fs::path out = dir_.path() / "out";
    // As many jobs as games, so the two that sleep cannot keep the third from starting.
    AppProcess::Running run(
        {"batch", "--games", "3", "--jobs", "3", "--seed", "1", "--csv", csv.string(),
         "--no-progress", "--sim-program", sim.string(), "--levels", LevelFolder().string()},
        out, &environment);
    ASSERT_TRUE(run.running());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::vector<pid_t> children;
    while (children.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The file is parsed from its beginning each time, so the pids of the last try must go or
        // they would be counted twice.
        children.clear();
        std::istringstream lines(Read(pids));
        for (long pid = 0; lines >> pid;) children.push_back(static_cast<pid_t>(pid));
    }
    ASSERT_EQ(children.size(), 2u) << Read(out);
    run.Kill(SIGTERM);
    const int status = run.Wait(60);
    const std::string said = Read(out);
    ASSERT_TRUE(WIFEXITED(status)) << said;
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM) << said;
    EXPECT_NE(said.find("stopped by SIGTERM: 1 of 3 games had finished"), std::string::npos)
        << said;

    // Signal 0 delivers nothing and only asks whether the process exists. One that has ended but
    // was not waited for still exists, so ESRCH also means that it was reaped.
    for (const pid_t child : children)
        EXPECT_TRUE(kill(child, 0) != 0 && errno == ESRCH) << "child " << child << " still runs";
    for (const auto& entry : fs::directory_iterator(tmp))
        ADD_FAILURE() << "left behind: " << entry.path();
    const std::string table = Read(csv);
    // rfind from position 0 gives 0 only when the table starts with this text. The row is cut
    // after the conquests (400 seconds become 400.00, the one-element list becomes 1) because the
    // wall time that follows differs from run to run.
    EXPECT_EQ(table.rfind("level,seed,result,game_seconds,conquests,wall_seconds,failure,"
                          "blue_islands_lost,rival_conquests,bot_skill\n"
                          "1,1,won,400.00,1,",
                          0),
              0u)
        << table;
    std::istringstream rows(table);
    int lines = 0;
    for (std::string line; std::getline(rows, line);) ++lines;
    EXPECT_EQ(lines, 2) << "the header and the finished game: " << table;
}

}  // namespace
