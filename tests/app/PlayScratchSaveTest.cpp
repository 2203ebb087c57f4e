// A scripted `islands play` and the bot play on a scratch save unless --save names one: the
// desktop game's own save is neither resumed nor rewritten by them.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AppProcess.h"
#include "engine/store/SqliteStore.h"
#include "support/TempFolder.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(PlayScratchSaveTest, ScriptedAndBotRunsLeaveTheDesktopSaveAlone) {
    ASSERT_TRUE(fs::exists(AppProcess::Binary()));
    TempFolder dir("scratch-save");
    const fs::path data = dir.path() / "data";
    const fs::path desktop = data / "islands" / "save.db";
    {
        SqliteStore::Opened opened = SqliteStore::Open(desktop);
        ASSERT_TRUE(opened.store) << opened.message;
        opened.store->SetInt("load", 1);
        opened.store->SetInt("_level", 2);
        opened.store->SetInt("GlobalStorage0outIndex1", 4321);
        ASSERT_TRUE(opened.store->Flush());
    }
    const std::string bytes = ReadBytes(desktop);
    std::vector<std::string> environment;
    bool asanOptions = false;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        asanOptions = asanOptions || entry.rfind("ASAN_OPTIONS=", 0) == 0;
        if (entry.rfind("XDG_DATA_HOME=", 0) != 0 && entry.rfind("DISPLAY=", 0) != 0)
            environment.push_back(entry);
    }
    // Off-screen drawing goes through Mesa too, whose leaks the sanitizer build cannot tell
    // from ours (as for the window tests); memory errors are still caught.
    if (!asanOptions) environment.push_back("ASAN_OPTIONS=detect_leaks=0");
    environment.push_back("XDG_DATA_HOME=" + data.string());
    environment.push_back("SDL_AUDIODRIVER=dummy");

    const std::vector<std::vector<std::string>> cases = {
        {"play", "--frames", "30", "--screenshot", (dir.path() / "shot.png").string()},
        {"play", "--frames", "30", "--bot"},
    };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args.back());
        const fs::path out = dir.path() / "out";
        AppProcess::Running run(args, out, &environment);
        ASSERT_TRUE(run.running());
        const int status = run.Wait(120);
        const std::string said = ReadBytes(out);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
        EXPECT_NE(said.find("plays on a scratch save in memory"), std::string::npos) << said;
        EXPECT_EQ(ReadBytes(desktop), bytes) << "the desktop game's save was rewritten";
    }
    if (::testing::Test::HasFailure()) dir.Keep();
}

}  // namespace
