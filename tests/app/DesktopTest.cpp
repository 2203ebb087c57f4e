// The desktop front-end, end to end: the built `islands` command runs its scene in a window
// on a private Xvfb display, driven by scripted window-system input; what it drew is read
// back from its screenshot and what the scene heard from its save file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "WindowTest.h"

namespace {

namespace fs = std::filesystem;

class DesktopTest : public WindowTest {
protected:
    // `islands play --demo` for `frames` frames.
    AppProcess Demo(int frames, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--demo", "--frames", std::to_string(frames)};
        args.insert(args.end(), extra.begin(), extra.end());
        return Play(args);
    }
    // A table row's script as it was written, for the failure messages.
    static std::string Joined(const std::vector<std::string>& script) {
        std::string out;
        for (const std::string& s : script) out += s + " ";
        return out;
    }
};

TEST_F(DesktopTest, ScreenshotAfterStartUpShowsTheWorldAndTheHud) {
    const fs::path shot = dir_ / "demo.png";
    const AppProcess run = Demo(30, {"--screenshot", shot.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto image = PngImage::Read(shot.string());
    ASSERT_TRUE(image) << "no readable PNG at " << shot;
    EXPECT_EQ(image->width, 540);
    EXPECT_EQ(image->height, 960);

    std::set<int> colours;
    for (int y = 0; y < image->height; y += 2)
        for (int x = 0; x < image->width; x += 2) {
            const auto p = image->At(x, y);
            colours.insert(p.r << 16 | p.g << 8 | p.b);
        }
    EXPECT_GT(colours.size(), 500u) << "the picture is (nearly) blank";

    // The world, lit and shaded: sea and grass cover much of the window.
    const int pixels = image->width * image->height;
    const int sea = CountWhere(*image, [](auto p) { return p.b > p.r + 60 && p.b > p.g + 10; });
    const int grass = CountWhere(*image, [](auto p) { return p.g > p.r + 30 && p.g > p.b + 40; });
    EXPECT_GT(sea, pixels / 20) << "too little sea";
    EXPECT_GT(grass, pixels / 5) << "too little island";
    // The HUD draws its images unshaded: the strength bar's four team bands and the button
    // come out in exactly their colours.
    struct Band {
        const char* name;
        Rgb colour;
    };
    for (const Band& band :
         {Band{"blue", {51, 115, 242}}, Band{"red", {235, 56, 51}}, Band{"yellow", {250, 209, 38}},
          Band{"pink", {237, 92, 199}}, Band{"button green", {77, 199, 82}}})
        EXPECT_GT(CountNear(*image, band.colour), 300) << band.name << " is missing";
}

TEST_F(DesktopTest, TheScreenAndTheCanvasScalerFollowAResizedWindow) {
    const fs::path shot = dir_ / "resized.png";
    const AppProcess run = Demo(20, {"--at", "5:resize:720,600", "--screenshot", shot.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto image = PngImage::Read(shot.string());
    ASSERT_TRUE(image) << "no readable PNG at " << shot;
    ASSERT_EQ(image->width, 720);
    ASSERT_EQ(image->height, 600);
    // The button is laid out for 1080 x 1920 (520 x 150, centred 260 above the bottom) and
    // scaled halfway between the width and height ratios in log space: sqrt(720/1080 *
    // 600/1920) = 0.456, so 237 x 68 pixels centred at (360, 600 - 119).
    const Rgb green{77, 199, 82};
    long sx = 0, sy = 0, n = 0;
    int left = image->width, right = 0;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
            if (CountNear(*image, green, 3, x, y, x + 1, y + 1)) {
                sx += x;
                sy += y;
                ++n;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GT(n, 1000) << "the button is missing";
    EXPECT_NEAR(static_cast<double>(sx) / n, 360, 4);
    EXPECT_NEAR(static_cast<double>(sy) / n, 600 - 119, 8);
    EXPECT_NEAR(right - left + 1, 237, 6);
}

TEST_F(DesktopTest, ScriptedClicksReachTheButtonAndNothingElse) {
    struct Case {
        std::vector<std::string> script;
        int clicks;  // -1: the button never heard of a click
    };
    const Case cases[] = {
        {{}, -1},
        {{"--at", "5:click:DemoButton"}, 1},
        {{"--at", "5:click:DemoButton", "--at", "12:click:DemoButton"}, 2},
        // The title sits far from the button: a click there is not the button's.
        {{"--at", "5:click:Title"}, -1},
        // Window points count from the top: the button sits 130 pixels above the bottom of
        // the 960 pixel window, the title as far below its top.
        {{"--at", "5:press:270,830", "--at", "6:release:270,830"}, 1},
        {{"--at", "5:press:270,130", "--at", "6:release:270,130"}, -1},
        // Pressed on the button, dragged off it and let go: no click.
        {{"--at", "5:press:270,830", "--at", "7:move:270,300", "--at", "9:release:270,300"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.script));
        fs::remove(save());
        const AppProcess run = Demo(20, c.script);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(Saved("demo.clicks"), c.clicks);
        EXPECT_EQ(Saved("demo.quits"), 1);
    }
}

TEST_F(DesktopTest, MinimisingAndEscPauseTheGameOnceAndResumeIt) {
    struct Case {
        std::vector<std::string> script;
        int pauses, resumes, stepped;  // frames the scene stepped out of 30
    };
    const Case cases[] = {
        {{}, -1, -1, 30},
        {{"--at", "5:minimize", "--at", "15:restore"}, 1, 1, 20},
        {{"--at", "5:key:Escape", "--at", "8:key:Escape"}, 1, 1, 27},
        // Both reasons overlapping are one pause, which ends when the last reason goes.
        {{"--at", "5:minimize", "--at", "7:key:Escape", "--at", "10:restore", "--at",
          "12:key:Escape"},
         1,
         1,
         23},
        // Minimised until the end: the quit comes while paused.
        {{"--at", "25:minimize"}, 1, -1, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.script));
        fs::remove(save());
        const AppProcess run = Demo(30, c.script);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(Saved("demo.pauses"), c.pauses);
        EXPECT_EQ(Saved("demo.resumes"), c.resumes);
        EXPECT_EQ(Saved("demo.frames"), c.stepped);
    }
}

TEST_F(DesktopTest, ClosingTheWindowIsTheQuitAndTheStoreIsFlushed) {
    const AppProcess run = Demo(60, {"--at", "10:close"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Saved("demo.quits"), 1);
    EXPECT_EQ(Saved("demo.frames"), 9);  // closed before the tenth frame was stepped
}

TEST_F(DesktopTest, ProblemsAreReportedAndFailTheRun) {
    struct Case {
        std::vector<std::string> extra;
        std::string message;
    };
    const std::string unwritable = (dir_ / "no-such-folder" / "shot.png").string();
    const Case cases[] = {
        {{"--at", "5:click:NoSuchWidget"}, "no active widget named 'NoSuchWidget'"},
        {{"--at", "5:key:NoSuchKey"}, "no key called 'NoSuchKey'"},
        {{"--at", "five:close"}, "the frame 'five' is not a whole number"},
        {{"--at", "5:jump"}, "unknown action 'jump'"},
        {{"--at", "5:press:1"}, "'press' needs a point X,Y"},
        {{"--at", "5:resize:0,100"}, "'resize' needs a size W,H"},
        {{"--screenshot", unwritable}, "could not write " + unwritable},
        {{"--undrawn", "10"}, "--undrawn 10: expected fewer frames than --frames 10"},
    };
    for (const Case& c : cases) {
        const AppProcess run = Demo(10, c.extra);
        EXPECT_NE(run.exitCode, 0) << c.message;
        EXPECT_NE(run.output.find(c.message), std::string::npos)
            << "expected '" << c.message << "' in:\n"
            << run.output;
    }
}

// A click on a name no widget has is the script's mistake: the run stops at that frame with
// exit 2 and the names it could have clicked then, the buttons apart.
TEST_F(DesktopTest, AClickOnAnUnknownWidgetStopsTheRunAndListsTheNames) {
    const AppProcess run = Demo(40, {"--at", "5:click:DemoButon"});
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("scripted input at frame 5: no active widget named 'DemoButon' on "
                              "a screen canvas to click; the buttons on the screen now: "
                              "DemoButton; the other active widgets: "),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Title"), std::string::npos) << run.output;
    EXPECT_LT(Saved("demo.frames"), 10) << "the run went on past the mistake";
}

TEST_F(DesktopTest, WithoutADisplayPlayStopsAndAScriptedRunDrawsOffScreen) {
    const AppProcess play = AppProcess::Run({"play", "--demo", "--save", save().string()}, "");
    EXPECT_EQ(play.exitCode, 1);
    EXPECT_NE(play.output.find("no display to open the game's window on"), std::string::npos)
        << play.output;

    const fs::path shot = dir_ / "offscreen.png";
    const AppProcess scripted = AppProcess::Run({"play", "--demo", "--frames", "10", "--save",
                                                 save().string(), "--screenshot", shot.string()},
                                                "");
    ASSERT_EQ(scripted.exitCode, 0) << scripted.output;
    const auto image = PngImage::Read(shot.string());
    ASSERT_TRUE(image) << "no readable PNG at " << shot;
    EXPECT_GT(CountNear(*image, {77, 199, 82}), 300) << "the button is missing";
}

}  // namespace
