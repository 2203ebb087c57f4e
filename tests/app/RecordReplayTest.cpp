// `islands play --record FILE` keeps a person's game (here a scripted one) as its inputs;
// `islands replay FILE` plays it back, headless or in the window, to the same event lines.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "WindowTest.h"
#include "content/LevelFolder.h"

namespace {

class RecordReplayTest : public WindowTest {};

}  // namespace

// Plays a scripted game once while recording it, then replays the record headless and in a window.
// Both replays must give the same event lines in the same order, so the first run's events are the
// only expected values and no game outcome is written into the test.
TEST_F(RecordReplayTest, AReplayEndsWithTheEventLogOfTheRecordedGame) {
    // The later runs get nothing but this file and the level folder. The level, seed and finger
    // moves are not passed again, so they have to come from the record.
    const std::string record = (dir_ / "game.rec").string();
    // The finger walks the hero one way, then another; the game steps 1/60 s a frame.
    const AppProcess played = Play({"--level",  "1",
                                    "--seed",   "3",
                                    "--levels", LevelFolder().string(),
                                    "--record", record,
                                    "--frames", "420",
                                    "--at",     "30:press:270,800",
                                    "--at",     "40:move:350,790",
                                    "--at",     "200:move:260,700",
                                    "--at",     "330:release:260,700",
                                    "--at",     "360:press:100,850",
                                    "--at",     "370:release:100,850"});
    ASSERT_EQ(played.exitCode, 0) << played.output;
    const std::vector<std::string> expected = played.events();
    // Without this, two empty logs would compare equal and the test would pass on nothing.
    ASSERT_FALSE(expected.empty()) << played.output;
    // The last event says where the hero stands, so a replay that drifts in position differs there
    // even if its other events match.
    EXPECT_NE(expected.back().find("end: the hero stands at"), std::string::npos) << played.output;
    std::ifstream in(record);
    std::stringstream text;
    text << in.rdbuf();
    // The record must hold a finger press and a closing line. The leading newline makes sure that
    // "end" starts a line of its own.
    EXPECT_NE(text.str().find(" down "), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("\nend "), std::string::npos) << text.str();

    // The empty string stands where the windowed replay below passes its display's name.
    const AppProcess headless =
        AppProcess::Run({"replay", record, "--headless", "--levels", LevelFolder().string()}, "");
    ASSERT_EQ(headless.exitCode, 0) << headless.output;
    EXPECT_EQ(headless.events(), expected) << "played:\n"
                                           << played.output << "\nreplayed:\n"
                                           << headless.output;
    const AppProcess window =
        AppProcess::Run({"replay", record, "--levels", LevelFolder().string()}, display_->name());
    ASSERT_EQ(window.exitCode, 0) << window.output;
    EXPECT_EQ(window.events(), expected) << "played:\n"
                                         << played.output << "\nreplayed:\n"
                                         << window.output;
}

// Three refusals, each with exit code 2 and a message naming the reason: no level given, a bot
// playing, and a file that cannot be written.
TEST_F(RecordReplayTest, ARecordIsOnlyAPersonsNewGame) {
    const AppProcess noLevel = Play({"--record", (dir_ / "a.rec").string(), "--frames", "5"});
    EXPECT_EQ(noLevel.exitCode, 2);
    EXPECT_NE(noLevel.output.find("--record needs --level N"), std::string::npos) << noLevel.output;
    // A level is given here, so the bot is the only reason left to refuse.
    const AppProcess bot =
        Play({"--bot", "--level", "1", "--record", (dir_ / "b.rec").string(), "--frames", "5"});
    EXPECT_EQ(bot.exitCode, 2);
    EXPECT_NE(bot.output.find("--record keeps a person's game"), std::string::npos) << bot.output;
    // The folders "no/such" are never created, so opening the file fails even where the test may
    // write to dir_.
    const AppProcess unwritable = Play(
        {"--level", "1", "--record", (dir_ / "no" / "such" / "c.rec").string(), "--frames", "5"});
    EXPECT_EQ(unwritable.exitCode, 2);
    EXPECT_NE(unwritable.output.find("c.rec: writing the record failed"), std::string::npos)
        << unwritable.output;
}
