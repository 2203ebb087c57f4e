// The settings panel in the window, end to end: what the player sets there is in the profile
// beside the save, outlives a new game and a damaged save, and the colour-blind-safe palette
// keeps the four teams apart on a screenshot seen as deuteranopes and protanopes see it.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "WindowTest.h"
#include "content/LevelFolder.h"
#include "content/scene/TeamColors.h"
#include "engine/store/ProfileStore.h"
#include "engine/store/SqliteStore.h"

namespace fs = std::filesystem;

namespace {

using Colour = std::array<double, 3>;  // 0..255, as the eye gets it

double Linear(double c) {
    c /= 255;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Encoded(double c) {
    c = std::clamp(c, 0.0, 1.0);
    return 255 * (c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055);
}

// How a dichromat sees a colour: Machado, Oliveira and Fernandes' (2009) matrices at full
// severity, on linear RGB.
using Matrix = std::array<std::array<double, 3>, 3>;
const Matrix kProtanopia{{{0.152286, 1.052583, -0.204868},
                          {0.114503, 0.786281, 0.099216},
                          {-0.003882, -0.048116, 1.051998}}};
const Matrix kDeuteranopia{{{0.367322, 0.860646, -0.227968},
                            {0.280085, 0.672501, 0.047413},
                            {-0.011820, 0.042940, 0.968881}}};
const Matrix kNormal{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

Colour Seen(const Matrix& m, Colour c) {
    const Colour l{Linear(c[0]), Linear(c[1]), Linear(c[2])};
    Colour out{};
    for (int i = 0; i < 3; ++i) out[i] = Encoded(m[i][0] * l[0] + m[i][1] * l[1] + m[i][2] * l[2]);
    return out;
}

// CIELAB (D65) distance: about 2 is the smallest difference anyone notices; 20 and more
// are colours no one mixes up at a glance.
double DeltaE(Colour a, Colour b) {
    auto lab = [](Colour c) {
        const double r = Linear(c[0]), g = Linear(c[1]), bl = Linear(c[2]);
        const double x = (0.4124 * r + 0.3576 * g + 0.1805 * bl) / 0.95047;
        const double y = 0.2126 * r + 0.7152 * g + 0.0722 * bl;
        const double z = (0.0193 * r + 0.1192 * g + 0.9505 * bl) / 1.08883;
        auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
        return Colour{116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
    };
    const Colour p = lab(a), q = lab(b);
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

constexpr double kApart = 20;

// The closest two of `colours` as the eye `m` sees them.
double Closest(const Matrix& m, const std::vector<Colour>& colours) {
    double closest = 1e9;
    for (std::size_t i = 0; i < colours.size(); ++i)
        for (std::size_t j = i + 1; j < colours.size(); ++j)
            closest = std::min(closest, DeltaE(Seen(m, colours[i]), Seen(m, colours[j])));
    return closest;
}

Colour Bytes(Color c) { return {c.r * 255.0, c.g * 255.0, c.b * 255.0}; }

class SettingsWindowTest : public WindowTest {
protected:
    fs::path profile() const { return ProfileStore::PathFor(save()); }
    std::unique_ptr<SqliteStore> Profile() {
        SqliteStore::Opened opened = SqliteStore::Open(profile());
        EXPECT_TRUE(opened.store) << opened.message;
        return std::move(opened.store);
    }
    AppProcess Run(int level, int frames, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {
            "--level",  std::to_string(level),  "--seed",   "1",
            "--levels", LevelFolder().string(), "--frames", std::to_string(frames)};
        args.insert(args.end(), extra.begin(), extra.end());
        return Play(args);
    }
};

}  // namespace

TEST(ColourVisionTest, TheCheckTellsASafePaletteFromARedGreenOne) {
    const std::vector<Colour> safe = {Bytes(TeamColors::ColourBlindSafe(TeamType::Blue)),
                                      Bytes(TeamColors::ColourBlindSafe(TeamType::Red)),
                                      Bytes(TeamColors::ColourBlindSafe(TeamType::Yellow)),
                                      Bytes(TeamColors::ColourBlindSafe(TeamType::Pink))};
    const std::vector<Colour> redGreen = {
        {0, 114, 178}, {200, 40, 40}, {240, 228, 66}, {60, 160, 60}};
    EXPECT_GT(Closest(kNormal, redGreen), kApart);
    EXPECT_LT(Closest(kDeuteranopia, redGreen), kApart) << "red and green merge for deuteranopes";
    EXPECT_GT(Closest(kDeuteranopia, safe), kApart);
    EXPECT_GT(Closest(kProtanopia, safe), kApart);
}

TEST_F(SettingsWindowTest, WhatThePanelSetsOutlivesANewGameAndADamagedSave) {
    const AppProcess set =
        Run(1, 40,
            {"--at", "2:resize:405,720", "--at", "5:key:Escape", "--at", "8:click:Settings", "--at",
             "12:click:Music", "--at", "16:click:VolumeDown", "--at", "20:click:VolumeDown", "--at",
             "24:click:Palette", "--at", "28:click:Haptics", "--at", "32:click:Back"});
    ASSERT_EQ(set.exitCode, 0) << set.output;
    auto expectSettings = [&](const char* after) {
        SCOPED_TRACE(after);
        auto p = Profile();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->GetInt("settings.music", -1), 0);
        EXPECT_NEAR(p->GetFloat("settings.effectsVolume", -1), 0.6f, 1e-5);
        EXPECT_EQ(p->GetInt("settings.colourBlindPalette", -1), 1);
        EXPECT_EQ(p->GetInt("settings.haptics", -1), 0);
    };
    expectSettings("the panel");
    // The size the window was left at, for the next start (each run keeps its own last).
    EXPECT_EQ(Profile()->GetInt("settings.windowWidth", -1), 405);
    EXPECT_EQ(Profile()->GetInt("settings.windowHeight", -1), 720);
    EXPECT_FALSE(SqliteStore::Open(save()).store->HasKey("settings.music"))
        << "settings are not among the saved game's keys";

    ASSERT_EQ(Run(2, 5).exitCode, 0);
    expectSettings("a new game");
    EXPECT_EQ(Saved("_level"), 2);

    { std::ofstream(save(), std::ios::trunc) << "no longer a database"; }
    const AppProcess damaged = Run(1, 5);
    ASSERT_EQ(damaged.exitCode, 0) << damaged.output;
    EXPECT_NE(damaged.output.find("moved it to"), std::string::npos) << damaged.output;
    expectSettings("a damaged save");
}

TEST_F(SettingsWindowTest, TheColourBlindPaletteKeepsTheTeamsApartOnAScreenshot) {
    {
        auto p = Profile();
        ASSERT_TRUE(p);
        p->SetInt("settings.colourBlindPalette", 1);
        ASSERT_TRUE(p->Flush());
    }
    const fs::path shot = dir_ / "palette.png";
    // Level 3 has four islands, one a team: the strength bar shows all four colours.
    const AppProcess run = Run(3, 30, {"--screenshot", shot.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::optional<PngImage> image = PngImage::Read(shot.string());
    ASSERT_TRUE(image);
    // Each team's colour as the screenshot has it: the mean of the pixels close to it.
    std::vector<Colour> seen;
    for (TeamType team : {TeamType::Blue, TeamType::Red, TeamType::Yellow, TeamType::Pink}) {
        const Colour want = Bytes(TeamColors::ColourBlindSafe(team));
        Colour sum{0, 0, 0};
        const int n = CountWhere(*image, [&](PngImage::Pixel p) {
            const bool near = std::abs(p.r - want[0]) <= 4 && std::abs(p.g - want[1]) <= 4 &&
                              std::abs(p.b - want[2]) <= 4;
            if (near) sum = {sum[0] + p.r, sum[1] + p.g, sum[2] + p.b};
            return near;
        });
        ASSERT_GE(n, 20) << TeamTypeName(team) << "'s colour is not on the screen";
        seen.push_back({sum[0] / n, sum[1] / n, sum[2] / n});
    }
    EXPECT_GT(Closest(kDeuteranopia, seen), kApart);
    EXPECT_GT(Closest(kProtanopia, seen), kApart);
}
