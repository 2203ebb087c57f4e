// The display of the game's own scene laid out on phone-shaped and wide screens: what a
// player reads must sit whole on the screen and apart from what is next to it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "content/GameWorld.h"
#include "content/scene/GameSceneBuilder.h"
#include "content/scene/MiniMapPlacement.h"
#include "content/scene/PointerLayout.h"
#include "economy/GlobalStorage.h"
#include "economy/Market.h"
#include "economy/Ship.h"
#include "economy/ShipMenu.h"
#include "entities/LivingPlayer.h"
#include "extras/LevelStrip.h"
#include "host/nav/NavMesh.h"
#include "host/nav/NavMeshAgent.h"
#include "host/physics/MeshCollider.h"
#include "host/render/Camera.h"
#include "host/scene/GameObject.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Screen.h"
#include "host/ui/Text.h"
#include "presentation/CamController.h"
#include "presentation/Inputer.h"
#include "presentation/MiniMap.h"
#include "presentation/ObjectUIPointer.h"
#include "world/Island.h"

namespace {

struct ScreenSize {
    int width, height;
};
// The display's reference resolution, the desktop window's default and a wide window.
const ScreenSize kScreens[] = {{1080, 1920}, {540, 960}, {1920, 1080}};

std::string Describe(const Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ") " + std::to_string(r.width) +
           " x " + std::to_string(r.height);
}

bool Inside(const Rect& inner, const Rect& outer, float slack = 0.5f) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.xMax() <= outer.xMax() + slack && inner.yMax() <= outer.yMax() + slack;
}

bool Overlap(const Rect& a, const Rect& b) {
    return std::min(a.xMax(), b.xMax()) > std::max(a.x, b.x) &&
           std::min(a.yMax(), b.yMax()) > std::max(a.y, b.y);
}

class HudLayoutTest : public ::testing::TestWithParam<ScreenSize> {
protected:
    void SetUp() override { Screen::SetResolution(GetParam().width, GetParam().height); }
    void TearDown() override { Screen::Reset(); }
};

TEST_P(HudLayoutTest, OnABuyButtonTheNameAndThePriceEachKeepToTheirOwnBand) {
    GameWorld w;
    w.Load();
    w.Step();
    w.islands()[0]->_market()->ShowMenu(true);
    w.Step();
    const float scale = w.parts.hud->scaleFactor;
    for (Button* button : w.parts.buyButtons) {
        ASSERT_NE(button, nullptr);
        SCOPED_TRACE(button->name());
        const Rect area = button->GetComponent<RectTransform>()->screenRect();
        Text* name = nullptr;
        Text* price = nullptr;
        for (Text* t : button->GetComponentsInChildren<Text>(true)) {
            if (t->gameObject().name == "Price") price = t;
            if (t->gameObject().name == "Label") name = t;
        }
        ASSERT_NE(name, nullptr);
        ASSERT_NE(price, nullptr);
        EXPECT_FALSE(price->text.empty()) << "the price is shown";
        const Rect n = name->GetComponent<RectTransform>()->screenRect();
        const Rect p = price->GetComponent<RectTransform>()->screenRect();
        EXPECT_TRUE(Inside(n, area)) << "name " << Describe(n) << " on " << Describe(area);
        EXPECT_TRUE(Inside(p, area)) << "price " << Describe(p) << " on " << Describe(area);
        EXPECT_FALSE(Overlap(n, p)) << "name " << Describe(n) << ", price " << Describe(p);
        EXPECT_GT(n.y, p.y) << "the name above the price";
        // A line of text is as tall as its font: it must fit its band.
        EXPECT_LE(name->fontSize * scale, n.height) << "the name is taller than its band";
        EXPECT_LE(price->fontSize * scale, p.height) << "the price is taller than its band";
    }
    EXPECT_EQ(w.log.Count(LogSink::Level::Error), 0) << w.Errors();
}

TEST_P(HudLayoutTest, ScreenEdgePointersSitWholeOnTheScreenOnThePointTheyMark) {
    GameWorld w;
    w.Load();
    w.Step(3);
    const Rect screen{0, 0, static_cast<float>(GetParam().width),
                      static_cast<float>(GetParam().height)};
    const float scale = w.parts.pointerCanvas->scaleFactor;
    int shown = 0;
    for (const auto& o : w.scene.objects()) {
        auto* pointer = o->GetComponent<ObjectUIPointer>();
        if (!pointer || !o->activeInHierarchy() || !pointer->m_Visuals ||
            !pointer->m_Visuals->activeInHierarchy())
            continue;
        SCOPED_TRACE(o->name);
        ++shown;
        auto* rect = o->GetComponent<RectTransform>();
        // Moved to the pointer canvas keeping its world scale: drawn at its size in pixels.
        EXPECT_NEAR(o->transform().lossyScale().x, 1.0f, 0.01f);
        const Rect drawn = rect->screenRect();
        EXPECT_TRUE(Inside(drawn, screen)) << "the pointer " << Describe(drawn) << " is cut off";
        // The arrow sits on the point the pointer marks, not beside it.
        const Vector2 at = rect->anchoredPosition() * scale;
        EXPECT_NEAR(drawn.center().x, at.x, 0.5f);
        EXPECT_NEAR(drawn.center().y, at.y, 0.5f);
    }
    EXPECT_GT(shown, 0) << "no pointer at the screen's edge at the start of level 1";
}

TEST_P(HudLayoutTest, TheJoysticksRingSitsUnderTheFingerAndItsKnobFollowsTheDragToItsReach) {
    GameWorld w;
    w.Load();
    w.Step();
    Inputer& joystick = *w.parts.joystick;
    // Reference pixels scaled to this screen: how far the knob may go from the ring's centre.
    const float reach = joystick.maxMagnitude;
    const Vector2 down{GetParam().width * 0.5f, GetParam().height * 0.3f};
    w.systems.events().PointerDown(down);
    w.Step();
    ASSERT_TRUE(joystick.active());
    auto* ring = joystick._fullJoystick->gameObject().GetComponent<RectTransform>();
    ASSERT_NE(ring, nullptr);
    const Rect base = ring->screenRect();
    EXPECT_NEAR(base.center().x, down.x, 0.5f) << "the ring " << Describe(base);
    EXPECT_NEAR(base.center().y, down.y, 0.5f) << "the ring " << Describe(base);
    const Vector2 drags[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {0.6f, -0.8f}};
    for (const Vector2 d : drags) {
        SCOPED_TRACE(std::to_string(d.x) + ", " + std::to_string(d.y));
        for (const float length : {reach * 0.5f, reach * 3}) {
            w.systems.events().PointerMove(down + d * length);
            w.Step();
            const Vector2 knob = joystick._handle->screenRect().center() - base.center();
            const Vector2 expected = d * std::min(length, reach);
            EXPECT_NEAR(knob.x, expected.x, 0.5f) << "dragged " << length << " pixels";
            EXPECT_NEAR(knob.y, expected.y, 0.5f) << "dragged " << length << " pixels";
        }
    }
    EXPECT_LE(reach + joystick._handle->screenRect().width * 0.5f, base.width * 0.5f + 0.5f)
        << "the knob at its reach stays inside its ring";
}

// Ten levels and the bonus make two rows of tiles: the board grows with them, and no tile
// falls off it or off the screen.
TEST_P(HudLayoutTest, ThePauseScreensLevelTilesSitOnItsBoardAndOnTheScreen) {
    GameWorld w;
    w.Load();
    w.Step(3);
    LevelStrip& strip = *w.parts.pauseLevels;
    strip.GetComponentInParent<Canvas>()->gameObject().SetActive(true);  // as the desktop pauses
    w.Step();
    const Rect screen{0, 0, static_cast<float>(GetParam().width),
                      static_cast<float>(GetParam().height)};
    const Rect board =
        strip.transform().parent()->gameObject().GetComponent<RectTransform>()->screenRect();
    EXPECT_TRUE(Inside(board, screen)) << "the board " << Describe(board) << " is cut off";
    int shown = 0;
    for (const LevelStrip::Tile& tile : strip.tiles) {
        if (!tile.button->gameObject().activeInHierarchy()) continue;
        ++shown;
        const Rect r = tile.button->GetComponent<RectTransform>()->screenRect();
        SCOPED_TRACE(tile.button->gameObject().name + " " + Describe(r));
        EXPECT_TRUE(Inside(r, board)) << "off its board " << Describe(board);
    }
    EXPECT_EQ(shown, static_cast<int>(w.content.levels.size()));
}

INSTANTIATE_TEST_SUITE_P(Screens, HudLayoutTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// The window sizes a player opens: the default portrait window, a smaller one and a wide
// laptop screen.
const ScreenSize kWindows[] = {{540, 960}, {405, 720}, {1280, 720}};

struct Piece {
    std::string name;
    Rect rect;
};

// What the player reads in the scene as it stands: every shown piece of the display and
// every shown screen-edge pointer (with its number), in screen pixels.
std::vector<Piece> ShownPieces(GameWorld& w) {
    std::vector<Piece> pieces;
    for (RectTransform* r : GameSceneBuilder::HudPieces(w.parts))
        if (r->gameObject().activeInHierarchy())
            pieces.push_back({r->gameObject().name, PointerLayout::Footprint(*r)});
    for (const auto& o : w.scene.objects()) {
        auto* pointer = o->GetComponent<ObjectUIPointer>();
        if (!pointer || !o->activeInHierarchy() || !pointer->m_Visuals ||
            !pointer->m_Visuals->activeInHierarchy() || !pointer->m_RectTransform)
            continue;
        pieces.push_back({o->name, PointerLayout::Footprint(*pointer->m_RectTransform)});
        // Moved out of the way, it still stands by the edge it was put on, toward its target.
        const Vector3 s =
            pointer->m_Camera->WorldToScreenPoint(pointer->m_Target.get()->transform().position());
        const Vector2 edge{std::clamp(s.x, pointer->m_MinX, pointer->m_MaxX),
                           std::clamp(s.y, pointer->m_MinY, pointer->m_MaxY)};
        const Vector2 at = pointer->m_RectTransform->screenRect().center();
        EXPECT_LE(std::hypot(at.x - edge.x, at.y - edge.y), 0.4f * Screen::height())
            << o->name << " at (" << at.x << ", " << at.y << ") strayed from its place on the "
            << "edge (" << edge.x << ", " << edge.y << ")";
    }
    return pieces;
}

// Nothing shown covers anything else, and all of it is on the screen.
void ExpectApart(GameWorld& w, const char* scene, int minPointers) {
    SCOPED_TRACE(scene);
    const Rect screen{0, 0, static_cast<float>(Screen::width()),
                      static_cast<float>(Screen::height())};
    const std::vector<Piece> pieces = ShownPieces(w);
    int pointers = 0;
    for (const Piece& p : pieces) pointers += p.name.ends_with("Pointer") ? 1 : 0;
    EXPECT_GE(pointers, minPointers) << "too few pointers at the edge to try the layout with";
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_TRUE(Inside(pieces[i].rect, screen))
            << pieces[i].name << " " << Describe(pieces[i].rect) << " is cut off";
        for (std::size_t j = i + 1; j < pieces.size(); ++j)
            EXPECT_FALSE(Overlap(pieces[i].rect, pieces[j].rect))
                << pieces[i].name << " " << Describe(pieces[i].rect) << " covers " << pieces[j].name
                << " " << Describe(pieces[j].rect);
    }
}

// Puts the player on the ground nearest `point`, as if it had walked there.
void WalkTo(GameWorld& w, Vector3 point) {
    const std::optional<Vector3> ground = NavMesh::SamplePosition(point, 15);
    ASSERT_TRUE(ground) << "no ground near (" << point.x << ", " << point.z << ")";
    ASSERT_TRUE(w.player()->agent()->Warp(*ground));
    w.Step(2);
}

void Click(GameWorld& w, Component& widget) {
    const Vector2 at = widget.GetComponent<RectTransform>()->screenRect().center();
    w.systems.events().PointerDown(at);
    w.Step();
    w.systems.events().PointerUp(at);
    w.Step();
}

class HudApartTest : public ::testing::TestWithParam<ScreenSize> {
protected:
    void SetUp() override { Screen::SetResolution(GetParam().width, GetParam().height); }
    void TearDown() override { Screen::Reset(); }
};

TEST_P(HudApartTest, AtTheStartNoPointerCoversACounterOrAnotherPointer) {
    GameWorld w;
    w.Load();
    w.Step(3);
    // On a portrait screen the depots, the ship and the other island lie off screen.
    ExpectApart(w, "start of level 1", Screen::width() < Screen::height() ? 3 : 0);
}

// Where an island lies on the screen is kept from frame to frame; moved, or given a new
// ground, it is found where a first look finds it.
TEST(MiniMapPlacementTest, AnIslandMovedOrReshapedIsFoundWhereAFirstLookFindsIt) {
    GameWorld w;
    w.Load();
    w.Step();
    MiniMapPlacement& kept = *w.parts.miniMapPlacement;
    const auto firstLook = [&](Island& island) {
        auto& fresh = w.scene.CreateObject("probe").AddComponent<MiniMapPlacement>();
        fresh._camera = kept._camera;
        return fresh.IslandOnScreen(island);
    };
    const auto expectSame = [&](Island& island, const char* what) {
        const Rect a = kept.IslandOnScreen(island), b = firstLook(island);
        EXPECT_EQ(a.min(), b.min()) << what;
        EXPECT_EQ(a.max(), b.max()) << what;
        return a;
    };
    // Seen from high above: small on the screen, so that it is not cut to the screen's middle.
    kept._camera->transform().localPosition += Vector3{0, 400, 0};
    Island& home = *w.islands()[0];
    const Rect before = expectSame(home, "at the start");
    EXPECT_GT(before.width * before.height, 0);
    home.transform().localPosition += Vector3{3, 0, 2};
    EXPECT_NE(expectSame(home, "moved").min(), before.min());
    auto* ground = home.transform().Find("Ground")->gameObject().GetComponent<MeshCollider>();
    ASSERT_NE(ground, nullptr);
    std::vector<Vector3> bigger = ground->vertices;
    for (Vector3& v : bigger) v *= 1.5f;
    ground->SetMesh(bigger, ground->indices);
    const Rect grown = expectSame(home, "a bigger ground");
    EXPECT_GT(grown.width, before.width);
}

TEST_P(HudApartTest, WhileSailingTheMapIsSmallCoversNoIslandAndNothingOverlaps) {
    GameWorld w;
    w.Load();
    w.Step();
    Island& away = *w.islands()[1];
    Ship* ship = w.islands()[0]->_ship();
    ASSERT_NE(ship, nullptr);
    WalkTo(w, ship->transform().position());
    ASSERT_TRUE(w.parts.shipMenu->gameObject().activeSelf());
    Click(w, *w.parts.sailButton);
    ASSERT_TRUE(w.RunUntil([&] { return w.player()->_jumpState == JumpingState::OnShip; }, 15));
    // Steered toward the other island for a while, the joystick held.
    const Vector2 touch{Screen::width() * 0.3f, Screen::height() * 0.35f};
    w.systems.events().PointerDown(touch);
    w.Step();
    w.systems.events().PointerMove(touch + Vector2{0, Screen::height() * 0.15f});
    MiniMap& map = *w.parts.miniMap;
    ASSERT_TRUE(map.gameObject().activeInHierarchy()) << "the map shows while sailing";
    const float screenArea = static_cast<float>(Screen::width() * Screen::height());
    for (int second = 0; second < 6; ++second) {
        w.RunSeconds(1);
        const Rect drawn = map.GetComponent<RectTransform>()->screenRect();
        EXPECT_LE(drawn.width * drawn.height, screenArea / 8) << "the map " << Describe(drawn);
        const Rect target = w.parts.miniMapPlacement->IslandOnScreen(away);
        EXPECT_FALSE(Overlap(drawn, target))
            << "second " << second << ": the map " << Describe(drawn) << " covers " << away.name()
            << " " << Describe(target);
        ExpectApart(w, "sailing", 0);
    }
    w.systems.events().PointerUp(touch);
}

TEST_P(HudApartTest, InABattleNothingOverlaps) {
    GameWorld w;
    w.Load();
    w.Step();
    // The player with a few fighters on the enemy's island, the camera on the battle.
    Market& market = *w.islands()[0]->_market();
    w.parts.ledger->resourses[0][1] = w.content.tuning.prices.fighterPrice * 6;
    market.ShowMenu(true);
    for (int i = 0; i < 6; ++i) w.parts.buyButtons[0]->onClick();
    market.ShowMenu(false);
    Island& away = *w.islands()[1];
    WalkTo(w, away.transform().position());
    w.parts.cameraRig->ActivateBattleMotion({}, 3);
    for (int half = 0; half < 4; ++half) {
        w.RunSeconds(0.5f);
        ExpectApart(w, "battle", 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, HudApartTest, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
