// `islands play --bot --level L --seed S` shows the game `islands sim --level L --seed S`
// reported: the same fixed steps, so the same event lines, and the window closes where the
// sim stopped.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WindowTest.h"
#include "content/LevelFolder.h"

namespace {

class WatchGameTest : public WindowTest {};

}  // namespace

TEST_F(WatchGameTest, TheBotInTheWindowPlaysTheGameSimReported) {
    const std::string minutes = "0.75";
    const AppProcess sim = AppProcess::Run(
        {"sim", "--level", "2", "--seed", "7", "--levels", LevelFolder().string(), "--save",
         (dir_ / "sim.db").string(), "--no-progress", "--max-minutes", minutes},
        "");
    ASSERT_EQ(sim.exitCode, 0) << sim.output;
    // No --frames: the window closes itself where sim stopped, after the same 45 seconds of
    // game time at 1/60 s a frame.
    const AppProcess play = Play({"--bot", "--level", "2", "--seed", "7", "--levels",
                                  LevelFolder().string(), "--max-minutes", minutes});
    ASSERT_EQ(play.exitCode, 0) << play.output;
    const std::vector<std::string> expected = sim.events(), got = play.events();
    ASSERT_GE(expected.size(), 7u) << sim.output;
    EXPECT_EQ(got, expected) << "sim said:\n" << sim.output << "\nplay said:\n" << play.output;
}
