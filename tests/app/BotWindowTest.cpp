// `islands play --bot`: the bot plays Blue in the window on a private Xvfb display. What it
// did is read from the line the game prints at its end and from the saved game.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "WindowTest.h"
#include "content/LevelFolder.h"

namespace {

namespace fs = std::filesystem;

// Starts the built command with the bot at the controls and judges it from outside the process.
// `Bot` fixes level, seed and frame count and hands the arguments to the fixture's `Play`;
// `ReadSummary` turns the output into a `Summary`. The tests compare its end counts with the start
// counts from the same line and with the store read through `Saved`. The last test expects
// refusals instead: exit code 2 and a message.
const std::string kBlueFighters = "CountDisplayFightercount0";

// The numbers of the bot's end line.
struct Summary {
    // -1 stands for a number not read. `ReadSummary` hands out a `Summary` only with all nine
    // filled in, so no test compares against it.
    long long frames = -1;
    double seconds = -1;
    int fighters = -1, hunters = -1, miners = -1;
    int firstFighters = -1, firstHunters = -1, firstMiners = -1;
    double travelled = -1;
};

std::optional<Summary> ReadSummary(const std::string& output) {
    const std::string start = "islands play: the bot played ";
    const std::size_t at = output.find(start);
    if (at == std::string::npos) return std::nullopt;
    Summary s;
    // `%*[a-z]` skips a noun without storing or counting it, so "1 miner" and "2 miners" both
    // parse. The nine results are the stored numbers alone.
    const int read = std::sscanf(
        output.c_str() + at,
        "islands play: the bot played %lld frames (%lf s of game): Blue has %d %*[a-z], %d "
        "%*[a-z] and %d %*[a-z] (%d, %d and %d at the start); the hero travelled %lf units",
        &s.frames, &s.seconds, &s.fighters, &s.hunters, &s.miners, &s.firstFighters,
        &s.firstHunters, &s.firstMiners, &s.travelled);
    // A changed wording stops the scan early and gives fewer than nine, which callers see just
    // like a missing line.
    if (read != 9) return std::nullopt;
    return s;
}

class BotWindowTest : public WindowTest {
protected:
    AppProcess Bot(int frames, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--bot",
                                         "--level",
                                         "1",
                                         "--seed",
                                         "1",
                                         "--levels",
                                         LevelFolder().string(),
                                         "--frames",
                                         std::to_string(frames)};
        args.insert(args.end(), extra.begin(), extra.end());
        return Play(args);
    }
};

TEST_F(BotWindowTest, TheBotWalksTheHeroAndBuysUnitsInTheWindowAndEscStillPausesTheGame) {
    const fs::path shot = dir_ / "bot.png";
    // Paused by Esc for 60 of the 360 frames: the game (and the bot) stands still meanwhile.
    const AppProcess run = Bot(
        360, {"--at", "200:key:Escape", "--at", "260:key:Escape", "--screenshot", shot.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto image = PngImage::Read(shot.string());
    ASSERT_TRUE(image) << "no readable PNG at " << shot;
    EXPECT_EQ(image->width, 540);
    EXPECT_EQ(image->height, 960);

    const std::optional<Summary> s = ReadSummary(run.output);
    ASSERT_TRUE(s) << "no summary line from the bot in:\n" << run.output;
    // 360 frames less the 60 between the two Esc presses leave 300, at 60 a second 5 s. The
    // tolerance is far below one frame (1/60 s), so a single frame run while paused fails.
    EXPECT_NEAR(s->seconds, 300.0 / 60, 1e-6) << "paused frames ran the game";
    EXPECT_EQ(s->firstFighters, 1) << "the hero alone at the start";
    EXPECT_GT(s->travelled, 5) << "the hero did not go anywhere";
    // Net growth over all three kinds: whichever kind the bot chooses counts, but a unit lost
    // cancels one bought.
    const int bought = (s->fighters + s->hunters + s->miners) -
                       (s->firstFighters + s->firstHunters + s->firstMiners);
    EXPECT_GT(bought, 0) << "Blue bought nothing in five seconds";
    // The game was saved at the close with what the bot made of it.
    EXPECT_EQ(Saved("load"), 1);
    EXPECT_EQ(Saved(kBlueFighters), s->fighters);
}

// At the first frames Blue has the hero alone: one fighter, said as one.
TEST_F(BotWindowTest, TheSummarySaysCountsOfOneInTheSingular) {
    const AppProcess run = Bot(2);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::optional<Summary> s = ReadSummary(run.output);
    ASSERT_TRUE(s) << run.output;
    // The literal "Blue has 1 fighter, " searched for next holds only for this count.
    ASSERT_EQ(s->fighters, 1);
    EXPECT_NE(run.output.find("Blue has 1 fighter, "), std::string::npos) << run.output;
    // The closing space makes the ending exact: "1 miner " does not match "1 miners ", and 0 takes
    // the plural. It works for hunters and miners, which a space follows in the line; a comma
    // follows the fighters, hence their separate check.
    const auto said = [&](int n, const std::string& noun) {
        return run.output.find(std::to_string(n) + " " + noun + (n == 1 ? " " : "s ")) !=
               std::string::npos;
    };
    EXPECT_TRUE(said(s->hunters, "hunter")) << run.output;
    EXPECT_TRUE(said(s->miners, "miner")) << run.output;
}

TEST_F(BotWindowTest, MouseInputIsRefusedWithTheBotAndTheDemoHasNoBot) {
    for (const char* input :
         {"30:click:BuyFighter", "30:press:10,10", "30:move:10,10", "30:release:10,10",
          "30:tap:BuyFighter", "30:touch:10,10", "30:drag:10,10,2", "30:lift:10,10", "30:stick:1,0",
          "30:button:south"}) {
        SCOPED_TRACE(input);
        const AppProcess run = Bot(60, {"--at", input});
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find("--at: frame 30: a mouse, touch or gamepad input, but with "
                                  "--bot none reaches the game"),
                  std::string::npos)
            << run.output;
    }
    // Uses `Play` directly, as `Bot` would add level options to the two flags being tested
    // together.
    const AppProcess demo = Play({"--bot", "--demo", "--frames", "10"});
    EXPECT_EQ(demo.exitCode, 2) << demo.output;
    EXPECT_NE(demo.output.find("--bot plays the game, not --demo"), std::string::npos)
        << demo.output;
}

}  // namespace
