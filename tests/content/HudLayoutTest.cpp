// The display of the game's own scene laid out on phone-shaped and wide screens: what a
// player reads must sit whole on the screen and apart from what is next to it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/GameWorld.h"
#include "economy/Market.h"
#include "host/scene/GameObject.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Screen.h"
#include "host/ui/Text.h"
#include "presentation/Inputer.h"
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
        for (Text* t : button->GetComponentsInChildren<Text>(true))
            (t->gameObject().name == "Price" ? price : name) = t;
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

INSTANTIATE_TEST_SUITE_P(Screens, HudLayoutTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
