// Rivals are opt-in: the first five levels play exactly as they did before there were any
// (the bot's whole game log, seed 1, against one recorded then), and a level with rivals
// replays the same game from the same seed.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "content/IslandsRun.h"
#include "content/LevelFolder.h"

namespace {

// The log without what depends on the machine: the speed and the save's path.
std::string Steady(const std::string& out) {
    std::istringstream in(out);
    std::string line, kept;
    while (std::getline(in, line)) {
        if (line.rfind("speed:", 0) == 0 || line.rfind("saved to ", 0) == 0) continue;
        // The tuning file's path is the checkout's; what was played is its hash.
        if (line.rfind("tuning: ", 0) == 0) line = "tuning:" + line.substr(line.find(", hash") + 1);
        kept += line + "\n";
    }
    return kept;
}

std::filesystem::path Recorded(int level) {
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "rivals-off" /
           ("level-" + std::to_string(level) + ".log");
}

class RivalsLogTest : public IslandsRunTest, public ::testing::WithParamInterface<int> {
protected:
    IslandsRun Sim(int level, const std::string& save) {
        return Run("sim", {"--level", std::to_string(level), "--seed", "1", "--max-minutes", "10",
                           "--levels", LevelFolder().string(), "--save", Path(save)});
    }
};

}  // namespace

TEST_P(RivalsLogTest, TheBotsGameOnAFirstLevelIsTheOneRecordedBeforeRivals) {
    const int level = GetParam();
    const std::string recorded = Read(Recorded(level));
    ASSERT_FALSE(recorded.empty()) << "no recorded log at " << Recorded(level);
    const IslandsRun r = Sim(level, "save.db");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Steady(r.out), recorded);
}

INSTANTIATE_TEST_SUITE_P(FirstFive, RivalsLogTest, ::testing::Values(1, 2, 3, 4, 5));

class RivalsReplayTest : public IslandsRunTest {};

TEST_F(RivalsReplayTest, ALevelWithRivalsReplaysTheSameGameFromTheSameSeed) {
    const auto sim = [this](const std::string& save) {
        return Run("sim", {"--level", "7", "--seed", "3", "--max-minutes", "12", "--levels",
                           LevelFolder().string(), "--save", Path(save)});
    };
    const IslandsRun a = sim("a.db");
    const IslandsRun b = sim("b.db");
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    EXPECT_EQ(Steady(a.out), Steady(b.out));
    // The rivals really played: some computer team spent gold.
    bool spent = false;
    std::istringstream in(a.out);
    for (std::string line; std::getline(in, line);)
        if (line.find("Blue:") == std::string::npos && line.find(" spent") != std::string::npos &&
            line.find("gold +") != std::string::npos && line.find(", 0 spent") == std::string::npos)
            spent = true;
    EXPECT_TRUE(spent) << a.out;
}
