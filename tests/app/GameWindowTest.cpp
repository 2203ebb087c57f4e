// The game in its window, end to end: `islands play` on a private Xvfb display, the finger
// played through scripted window-system input, the result read from the screenshot and the
// saved game. Where the player starts and where its market stands come from the same
// start-up run in this process (same level, same seed), so the walk to the market follows
// the game's content instead of hard-coded pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "WindowTest.h"
#include "app/desktop/audio/SoundBank.h"
#include "app/desktop/audio/WavFile.h"
#include "content/GameContent.h"
#include "content/LevelFolder.h"
#include "content/scene/GameSceneBuilder.h"
#include "content/scene/GameSceneParts.h"
#include "content/scene/TeamColors.h"
#include "economy/Market.h"
#include "engine/runtime/EngineSystems.h"
#include "engine/store/ProfileStore.h"
#include "engine/store/SqliteStore.h"
#include "entities/LivingPlayer.h"
#include "flow/Generator.h"
#include "flow/Level.h"
#include "host/render/Camera.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "host/services/MemoryStore.h"
#include "host/services/Random.h"
#include "host/services/Store.h"
#include "host/ui/Screen.h"
#include "presentation/Inputer.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 540, kHeight = 960;  // the window's default size, in pixels here
constexpr float kSpeedMargin = 1.5f;        // walk this much longer than the distance needs

// The first frame of level 1 with seed 1, as `islands play --level 1 --seed 1` starts it:
// where the player and its island's market stand on the window (window points from the
// top-left), and how many frames the walk between them takes.
struct Start {
    Vector2 player, market;
    int walkFrames = 0;
    float knobReach = 0;  // the joystick's maxMagnitude on this window, in pixels
};

Start StartOfLevelOne() {
    Start start;
    CapturingLogSink log;
    LogSink* sink = Log::SetSink(&log);
    MemoryStore store;
    store.SetInt("load", 0);
    store.SetInt("_level", 1);
    KeyValueStore* previous = Store::Install(&store);
    Screen::SetResolution(kWidth, kHeight);
    Random::InitState(1);
    {
        GameContent content;
        content.LoadLevels(LevelFolder());
        EngineSystems systems;
        Scene scene;
        scene.MakeCurrent();
        systems.Install(scene);
        GameSceneParts parts;
        scene.Load(GameSceneBuilder::Builder(content, &parts));
        scene.Step(1.0f / 60);
        Level* level = parts.generator ? parts.generator->level() : nullptr;
        LivingPlayer* player = level ? level->_player : nullptr;
        Island* home = level && !level->_generator->islands().empty()
                           ? level->_generator->islands().front()
                           : nullptr;
        Market* market = home ? home->GetComponentInChildren<Market>() : nullptr;
        if (parts.joystick) start.knobReach = parts.joystick->maxMagnitude;
        if (player && market && parts.camera) {
            // Into the walk-in zone in front of the market.
            Vector3 zone = market->transform().position();
            for (Transform* child : market->transform().children())
                if (child->gameObject().name == "Zone") zone = child->position();
            auto onWindow = [&](Vector3 world) {
                const Vector3 s = parts.camera->WorldToScreenPoint(world);
                return Vector2{s.x, static_cast<float>(kHeight) - s.y};
            };
            start.player = onWindow(player->transform().position());
            start.market = onWindow({zone.x, player->transform().position().y, zone.z});
            const Vector3 p = player->transform().position();
            const float distance = std::hypot(zone.x - p.x, zone.z - p.z);
            start.walkFrames =
                static_cast<int>(distance / content.tuning.player.speed * 60 * kSpeedMargin);
        }
    }
    Screen::Reset();
    Store::Install(previous);
    Log::SetSink(sink);
    return start;
}

std::string At(int frame, const std::string& action) {
    return std::to_string(frame) + ":" + action;
}
std::string Point(Vector2 p) {
    return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
}

double Luma(const PngImage& image, double x, double y) {
    const int ix = std::clamp(static_cast<int>(std::lround(x)), 0, image.width - 1);
    const int iy = std::clamp(static_cast<int>(std::lround(y)), 0, image.height - 1);
    const PngImage::Pixel p = image.At(ix, iy);
    return 0.299 * p.r + 0.587 * p.g + 0.114 * p.b;
}

// The joystick's ring as drawn: the circle of radius 30 to 90 pixels, centred within `search`
// of `near`, along which the picture is brightest against just inside and just outside it
// (a thin light outline round a darkened disc). Image rows from the top.
struct Circle {
    Vector2 centre{0, 0};
    float radius = 0;
};
Circle FindRing(const PngImage& image, Vector2 near, int search) {
    constexpr int kSamples = 90;
    constexpr double kBeside = 4;  // the outline is about that wide
    std::vector<Vector2> unit;
    for (int i = 0; i < kSamples; ++i) {
        const double a = 2 * 3.14159265358979 * i / kSamples;
        unit.push_back({static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))});
    }
    auto score = [&](double cx, double cy, double r) {
        double s = 0;
        for (const Vector2 u : unit)
            s += Luma(image, cx + u.x * r, cy + u.y * r) -
                 0.5 * (Luma(image, cx + u.x * (r - kBeside), cy + u.y * (r - kBeside)) +
                        Luma(image, cx + u.x * (r + kBeside), cy + u.y * (r + kBeside)));
        return s / kSamples;
    };
    Circle best;
    double bestScore = -1e9;
    auto consider = [&](int cx, int cy, int r) {
        const double s = score(cx, cy, r);
        if (s > bestScore) {
            bestScore = s;
            best = {{static_cast<float>(cx), static_cast<float>(cy)}, static_cast<float>(r)};
        }
    };
    // Coarse, then every pixel round the best.
    for (int cy = static_cast<int>(near.y) - search; cy <= near.y + search; cy += 3)
        for (int cx = static_cast<int>(near.x) - search; cx <= near.x + search; cx += 3)
            for (int r = 30; r <= 90; r += 2) consider(cx, cy, r);
    const Circle coarse = best;
    for (int cy = static_cast<int>(coarse.centre.y) - 3; cy <= coarse.centre.y + 3; ++cy)
        for (int cx = static_cast<int>(coarse.centre.x) - 3; cx <= coarse.centre.x + 3; ++cx)
            for (int r = static_cast<int>(coarse.radius) - 2; r <= coarse.radius + 2; ++r)
                consider(cx, cy, r);
    return best;
}

// The knob as drawn: the centre of the near-white pixels in and round the ring (a knob that
// strays is still found), and how many.
struct Blob {
    Vector2 centre{0, 0};
    int pixels = 0;
};
Blob FindKnob(const PngImage& image, const Circle& ring) {
    double sx = 0, sy = 0;
    Blob knob;
    const float around = ring.radius * 1.6f;
    const int r = static_cast<int>(around);
    for (int y = static_cast<int>(ring.centre.y) - r; y <= ring.centre.y + r; ++y)
        for (int x = static_cast<int>(ring.centre.x) - r; x <= ring.centre.x + r; ++x) {
            if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
            if (glm::length(Vector2(x, y) - ring.centre) > around) continue;
            const PngImage::Pixel p = image.At(x, y);
            if (std::min({p.r, p.g, p.b}) < 200) continue;
            sx += x;
            sy += y;
            ++knob.pixels;
        }
    if (knob.pixels > 0)
        knob.centre = {static_cast<float>(sx / knob.pixels), static_cast<float>(sy / knob.pixels)};
    return knob;
}

class GameWindowTest : public WindowTest {
protected:
    // A new game of level 1, seed 1, for `frames` frames.
    AppProcess NewGame(int frames, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--level",  "1",
                                         "--seed",   "1",
                                         "--levels", LevelFolder().string(),
                                         "--frames", std::to_string(frames)};
        args.insert(args.end(), extra.begin(), extra.end());
        return Play(args);
    }
};

const std::string kBlueGold = "GlobalStorage0outIndex1";  // the ledger's cell (Blue, Gold)
const std::string kBlueFighters = "CountDisplayFightercount0";

TEST_F(GameWindowTest, StartUpShowsTheIslandThePlayerAndTheLevelLabel) {
    const fs::path shot = dir_ / "start.png";
    const AppProcess run = NewGame(60, {"--screenshot", shot.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto image = PngImage::Read(shot.string());
    ASSERT_TRUE(image) << "no readable PNG at " << shot;
    // The island's grass fills most of the window around the player.
    const int grass = CountWhere(*image, [](auto p) { return p.g > p.r + 20 && p.g > p.b + 30; });
    EXPECT_GT(grass, kWidth * kHeight / 3) << "too little island";
    // "Level 1" in white with a dark rim, centred at the top.
    const int white = CountWhere(
        *image, [](auto p) { return p.r > 235 && p.g > 235 && p.b > 235; }, 170, 10, 370, 65);
    const int rim = CountWhere(
        *image, [](auto p) { return p.r < 60 && p.g < 60 && p.b < 90; }, 170, 10, 370, 65);
    EXPECT_GT(white, 150) << "no label text in the level label's place";
    EXPECT_GT(rim, 150) << "the label has no rim";
    // The player wears Blue, lit and shaded, in the middle of the window.
    const Color blue = TeamColors::kBlue;
    const int bluish = CountWhere(
        *image,
        [&](auto p) {
            return p.b > p.r + 60 && p.b > p.g + 15 && std::abs(p.r - blue.r * 255) < 60;
        },
        170, 330, 370, 630);
    EXPECT_GT(bluish, 200) << "no Blue player in the middle";
}

TEST_F(GameWindowTest, WalkingIntoTheMarketAndClickingBuyFighterSpawnsOne) {
    const Start start = StartOfLevelOne();
    ASSERT_GT(start.walkFrames, 0) << "the in-process start-up found no player, market or camera";
    // Drag the joystick from the player toward the market and hold it there.
    const Vector2 direction = glm::normalize(start.market - start.player);
    const Vector2 from = start.player;
    const Vector2 to = from + direction * 90.0f;
    const int release = 10 + start.walkFrames;
    const int click = release + 15;
    const fs::path shot = dir_ / "bought.png";
    const AppProcess run = NewGame(
        click + 30, {"--at", At(5, "press:" + Point(from)), "--at", At(8, "move:" + Point(to)),
                     "--at", At(release, "release:" + Point(to)), "--at",
                     At(click, "click:BuyFighter"), "--screenshot", shot.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Paid for and counted: the starting 100 gold less the fighter's 50, and a second Blue
    // fighter (the player counts as the first).
    EXPECT_EQ(Saved(kBlueGold), 50);
    EXPECT_EQ(Saved(kBlueFighters), 2);
    // The recount after the spawn draws the strength bar: every team's band, unshaded.
    const auto image = PngImage::Read(shot.string());
    ASSERT_TRUE(image) << "no readable PNG at " << shot;
    for (TeamType team : {TeamType::Blue, TeamType::Red, TeamType::Yellow, TeamType::Pink}) {
        const Color c = TeamColors::Of(team);
        const Rgb rgb{static_cast<int>(std::lround(c.r * 255)),
                      static_cast<int>(std::lround(c.g * 255)),
                      static_cast<int>(std::lround(c.b * 255))};
        EXPECT_GT(CountNear(*image, rgb, 3, 0, 0, kWidth, kHeight / 3), 60)
            << "team " << static_cast<int>(team) << "'s band is missing from the strength bar";
    }
}

TEST_F(GameWindowTest, ClosingTheWindowSavesTheGameAndTheNextStartGoesOnWithIt) {
    const AppProcess first = NewGame(90);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_EQ(Saved("load"), 1) << "closing the window during play did not save the game";
    ASSERT_EQ(Saved(kBlueGold), 100);
    // A richer Blue than any new game starts with: only a resumed game has it.
    Write(kBlueGold, 777);
    const AppProcess second = Play({"--levels", LevelFolder().string(), "--frames", "30"});
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(Saved(kBlueGold), 777);
    EXPECT_EQ(Saved("load"), 1);
    // --level starts afresh over the saved game.
    const AppProcess fresh = NewGame(30);
    ASSERT_EQ(fresh.exitCode, 0) << fresh.output;
    EXPECT_EQ(Saved(kBlueGold), 100);
}

TEST_F(GameWindowTest, TheJoysticksKnobIsDrawnWhereTheFingerDragsItInItsRing) {
    const Start start = StartOfLevelOne();
    ASSERT_GT(start.knobReach, 0) << "the in-process start-up found no joystick";
    // Open grass below the player at the start of level 1.
    const Vector2 down{kWidth * 0.5f, kHeight * 2.0f / 3.0f};
    struct Drag {
        const char* name;
        Vector2 direction;  // window points: y grows downwards
    };
    const Drag drags[] = {{"right", {1, 0}}, {"up", {0, -1}}, {"left", {-1, 0}}, {"down", {0, 1}}};
    for (const Drag& drag : drags) {
        SCOPED_TRACE(drag.name);
        const fs::path shot = dir_ / (std::string("knob-") + drag.name + ".png");
        // Well past the knob's reach, and only a few frames of walking before the picture.
        const Vector2 to = down + drag.direction * 100.0f;
        const AppProcess run =
            NewGame(10, {"--at", At(5, "press:" + Point(down)), "--at", At(7, "move:" + Point(to)),
                         "--screenshot", shot.string()});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const auto image = PngImage::Read(shot.string());
        ASSERT_TRUE(image) << "no readable PNG at " << shot;
        const Circle ring = FindRing(*image, down, 70);
        EXPECT_NEAR(ring.centre.x, down.x, 3) << "the ring is not under the finger";
        EXPECT_NEAR(ring.centre.y, down.y, 3) << "the ring is not under the finger";
        const Blob knob = FindKnob(*image, ring);
        if (knob.pixels < 200) {
            ADD_FAILURE() << "no knob drawn about the ring at (" << ring.centre.x << ", "
                          << ring.centre.y << "), radius " << ring.radius;
            continue;
        }
        const Vector2 moved = knob.centre - ring.centre;
        const float along = glm::dot(moved, drag.direction);
        const float across = std::abs(moved.x * drag.direction.y - moved.y * drag.direction.x);
        EXPECT_NEAR(along, start.knobReach, 3)
            << "the knob is not at its reach the way of the drag: (" << moved.x << ", " << moved.y
            << ") from the centre";
        EXPECT_LT(across, 3) << "the knob is off the drag's line: (" << moved.x << ", " << moved.y
                             << ") from the centre";
    }
}

}  // namespace

// A touch screen drives the same pointer: the first finger's drag walks the hero into the
// market (a second finger that comes and goes meanwhile is ignored: taking it would stop the
// walk), and a tap on the button buys.
TEST_F(GameWindowTest, OnATouchScreenADragWalksTheHeroAndATapBuys) {
    const Start start = StartOfLevelOne();
    ASSERT_GT(start.walkFrames, 0) << "the in-process start-up found no player, market or camera";
    const Vector2 direction = glm::normalize(start.market - start.player);
    const Vector2 from = start.player;
    const Vector2 to = from + direction * 90.0f;
    const Vector2 other{kWidth * 0.8f, kHeight * 0.5f};
    const int lift = 10 + start.walkFrames;
    const int tap = lift + 15;
    const AppProcess run = NewGame(
        tap + 30, {"--at", At(5, "touch:" + Point(from)), "--at", At(8, "drag:" + Point(to)),
                   "--at", At(12, "touch:" + Point(other) + ",2"), "--at",
                   At(14, "drag:" + Point(other + Vector2{0, 40}) + ",2"), "--at",
                   At(16, "lift:" + Point(other) + ",2"), "--at", At(lift, "lift:" + Point(to)),
                   "--at", At(tap, "tap:BuyFighter")});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Saved(kBlueGold), 50);
    EXPECT_EQ(Saved(kBlueFighters), 2);
}

// A gamepad: its left stick walks the hero into the market through the joystick's path, its
// south button presses what is shown there (buy a fighter).
TEST_F(GameWindowTest, AGamepadsStickWalksTheHeroAndItsSouthButtonBuys) {
    const Start start = StartOfLevelOne();
    ASSERT_GT(start.walkFrames, 0) << "the in-process start-up found no player, market or camera";
    const Vector2 direction = glm::normalize(start.market - start.player);  // window: y down
    const int stop = 10 + start.walkFrames;
    const int press = stop + 15;
    const AppProcess run = NewGame(
        press + 30,
        {"--at", At(5, "stick:" + std::to_string(direction.x) + "," + std::to_string(direction.y)),
         "--at", At(stop, "stick:0,0"), "--at", At(press, "button:south")});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("gamepad Scripted gamepad connected"), std::string::npos)
        << run.output;
    EXPECT_EQ(Saved(kBlueGold), 50);
    EXPECT_EQ(Saved(kBlueFighters), 2);
}

// The window's own sound, mixed off line: the purchase is heard within a few frames of the
// click (its press, the release two frames later, the buy), never clipping; with the
// effects at 0 and the music off, the same game is silent.
TEST_F(GameWindowTest, ThePurchaseIsHeardAndSoundOffIsSilent) {
    const Start start = StartOfLevelOne();
    ASSERT_GT(start.walkFrames, 0) << "the in-process start-up found no player, market or camera";
    const Vector2 direction = glm::normalize(start.market - start.player);
    const Vector2 to = start.player + direction * 90.0f;
    const int release = 10 + start.walkFrames;
    const int click = release + 15;
    auto play = [&](const fs::path& wav) {
        const AppProcess run = NewGame(
            click + 60, {"--at", At(5, "press:" + Point(start.player)), "--at",
                         At(8, "move:" + Point(to)), "--at", At(release, "release:" + Point(to)),
                         "--at", At(click, "click:BuyFighter"), "--record-sound", wav.string()});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        int rate = 0;
        std::string error;
        std::vector<short> samples = WavFile::Read(wav, rate, error);
        EXPECT_EQ(rate, SoundBank::kRate) << error;
        EXPECT_EQ(samples.size(), static_cast<std::size_t>((click + 60) * SoundBank::kRate / 60));
        return samples;
    };
    const std::vector<short> heard = play(dir_ / "on.wav");
    ASSERT_EQ(Saved(kBlueGold), 50);
    const SoundBank bank;
    const std::vector<float>& buy = bank.Samples(Sound::Buy);
    const int perFrame = SoundBank::kRate / 60;
    float best = 0;
    int bestFrame = 0;
    for (int frame = click; frame <= click + 4; ++frame) {
        double both = 0, h = 0, e = 0;
        for (std::size_t i = 0; i < buy.size(); ++i) {
            const double v = heard[static_cast<std::size_t>((frame - 1) * perFrame) + i];
            both += v * buy[i];
            h += v * v;
            e += buy[i] * buy[i];
        }
        const float likeness = h > 0 ? static_cast<float>(both / std::sqrt(h * e)) : 0;
        if (likeness > best) best = likeness, bestFrame = frame;
    }
    EXPECT_GT(best, 0.5f) << "the purchase's sound is not after the click (best at " << bestFrame
                          << ")";
    EXPECT_LT(*std::max_element(heard.begin(), heard.end()), 32767);
    EXPECT_GT(*std::min_element(heard.begin(), heard.end()), -32768);

    {
        SqliteStore::Opened profile = SqliteStore::Open(ProfileStore::PathFor(save()));
        ASSERT_TRUE(profile.store) << profile.message;
        profile.store->SetFloat("settings.effectsVolume", 0);
        profile.store->SetInt("settings.music", 0);
        ASSERT_TRUE(profile.store->Flush());
    }
    const std::vector<short> off = play(dir_ / "off.wav");
    ASSERT_FALSE(off.empty());
    EXPECT_TRUE(std::all_of(off.begin(), off.end(), [](short s) { return s == 0; }));
}
