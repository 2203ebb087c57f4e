/*
 * Checks widget layout, canvas scaling, the slider and pointer delivery against numbers worked out
 * by hand for a 1000 x 500 screen. Each test builds a small scene through the fixture's helpers,
 * feeds screen sizes or pointer events in, runs frames with scene.Step, and then reads back
 * rectangles, click counts or logged messages. Screen size and log sink are process-wide state, so
 * the fixture sets them before each test and puts them back afterwards. Pointer events go to the
 * event system, which is registered with the scene for its pointer phase, so their effects are
 * checked after a Step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/scene/Behaviour.h"
#include "host/scene/Scene.h"
#include "host/scene/Template.h"
#include "host/services/Log.h"
#include "host/ui/Button.h"
#include "host/ui/ButtonGroup.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasScaler.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Image.h"
#include "host/ui/Input.h"
#include "host/ui/PointerHandler.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Screen.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
using Level = LogSink::Level;

// Compares with a tolerance of a thousandth of a pixel, because anchors, pivots and scale factors
// are multiplied in floats. The checks are non-fatal, so one failure still reports the other three
// components.
void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

// A widget that takes the pointer and writes down what it was sent.
class Pad : public Behaviour, public PointerHandler {
public:
    // Kept in arrival order and compared as a whole, so a missing, extra or reordered event fails
    // a test.
    std::vector<std::string> got;
    void OnPointerDown(Vector3 p) override { Note("down", p); }
    void OnDrag(Vector3 p) override { Note("drag", p); }
    void OnPointerUp(Vector3 p) override { Note("up", p); }
    void OnPointerClick(Vector3 p) override { Note("click", p); }

private:
    // Writes an entry such as "down 500,300,0". The casts cut off fractions, so the tests use
    // whole pixels, and a position that is off by less than one could go unnoticed here.
    void Note(const char* what, Vector3 p) {
        got.push_back(std::string(what) + " " + std::to_string(static_cast<int>(p.x)) + "," +
                      std::to_string(static_cast<int>(p.y)) + "," +
                      std::to_string(static_cast<int>(p.z)));
    }
};

// Reads the pointer the way the joystick does, during Update.
class PointerReader : public Behaviour {
public:
    // Both vectors grow by one entry per Update, so the same index in each belongs to the same
    // frame.
    std::vector<Vector3> positions;
    std::vector<bool> downs;

protected:
    // Samples Input inside the frame, not after it, so a test can tell that the pointer phase has
    // already brought Input up to date when Update runs.
    void Update() override {
        positions.push_back(Input::pointerPosition());
        downs.push_back(Input::pointerDown());
    }
};

// GoogleTest makes a new fixture object for each test, so the scene, the event system and the
// captured log start out empty every time.
class WidgetTest : public ::testing::Test {
protected:
    // The expected pixel values throughout rest on this 1000 x 500 size. The old sink is
    // remembered here because TearDown has to hand it back.
    void SetUp() override {
        Screen::Reset();
        Screen::SetResolution(1000, 500);
        previousSink_ = Log::SetSink(&log);
        scene.SetSystem(Scene::Phase::Pointer, &events);
    }
    // Runs before the members are destroyed, so Log stops pointing at the capturing sink while
    // that sink still exists.
    void TearDown() override {
        Log::SetSink(previousSink_);
        Screen::Reset();
    }

    // The scale is pixels per canvas unit: at scale 2 the 1000 x 500 screen is a canvas of 500 x
    // 250 units, and children are placed in those units.
    Canvas& MakeCanvas(const std::string& name, float scale = 1, int order = 0) {
        Canvas& c = scene.CreateObject(name).AddComponent<Canvas>();
        c.scaleFactor = scale;
        c.sortingOrder = order;
        return c;
    }
    // By default a widget hangs from the centre of its parent. The size is added to the span
    // between the anchors: with both anchors at one point it is the size itself, while a stretched
    // widget on a 1000 wide canvas with -20 becomes 980 wide. The position goes in last, once the
    // anchors and pivot it relates to are set.
    RectTransform& Widget(Transform& parent, const std::string& name, Vector2 size,
                          Vector2 anchored, Vector2 anchorMin = {0.5f, 0.5f},
                          Vector2 anchorMax = {0.5f, 0.5f}, Vector2 pivot = {0.5f, 0.5f}) {
        RectTransform& rt = scene.CreateObject(name, &parent).AddComponent<RectTransform>();
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.pivot = pivot;
        rt.sizeDelta = size;
        rt.SetAnchoredPosition(anchored);
        return rt;
    }
    // The listener holds a reference to the caller's counter, so that counter must outlive every
    // click the button can still receive.
    Button& MakeButton(Transform& parent, const std::string& name, Vector2 size, Vector2 anchored,
                       int& clicks) {
        Button& b = Widget(parent, name, size, anchored).gameObject().AddComponent<Button>();
        b.onClick.AddListener([&clicks] { ++clicks; });
        return b;
    }
    // Press and release get a frame each, so a tap spans two Steps and leaves the pointer up for
    // the next one.
    void Tap(Vector2 p) {
        events.PointerDown(p);
        scene.Step(kDt);
        events.PointerUp(p);
        scene.Step(kDt);
    }

    CapturingLogSink log;
    EventSystem events;  // declared before the scene, so that it outlives the registration
    Scene scene;

private:
    LogSink* previousSink_ = nullptr;
};

// ---- layout -------------------------------------------------------------------------------

TEST_F(WidgetTest, RectanglesFollowAnchorsPivotAndCanvasScale) {
    struct Case {
        const char* what;
        float scale;
        Vector2 anchorMin, anchorMax, pivot, size, anchored;
        Rect expected;  // pixels on the 1000 x 500 screen
    };
    // The inset row, traced: the canvas is 500 x 250 units, so the corner moved by -10 puts the
    // pivot at (490, 240), which is (980, 480) pixels. The pivot is the widget's own top-right
    // corner, so taking off 160 x 80 pixels gives a lower-left of (820, 400).
    const Case cases[] = {
        {"centred", 1, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {0, 0}, {450, 225, 100, 50}},
        {"centred, scale 2",
         2,
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {100, 50},
         {0, 0},
         {400, 200, 200, 100}},
        {"top-right corner, inset",
         2,
         {1, 1},
         {1, 1},
         {1, 1},
         {80, 40},
         {-10, -10},
         {820, 400, 160, 80}},
        {"stretched with a margin",
         1,
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {-20, -20},
         {0, 0},
         {10, 10, 980, 480}},
        {"bottom bar, scale 2", 2, {0, 0}, {1, 0}, {.5f, 0}, {0, 60}, {0, 5}, {0, 10, 1000, 120}},
        {"lower-left pivot off the centre",
         1,
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {10, 10},
         {-5, 20},
         {495, 270, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas& canvas = MakeCanvas(c.what, c.scale);
        RectTransform& rt =
            Widget(canvas.transform(), "w", c.size, c.anchored, c.anchorMin, c.anchorMax, c.pivot);
        // No Step has run since the widget was made: the layout has to be right as soon as it is
        // read, not only after the next frame.
        ExpectRect(rt.screenRect(), c.expected);
        // On a screen canvas the widget's world position is its pivot, in pixels.
        const Vector2 pivotPixel = c.expected.min() + c.expected.size() * c.pivot;
        // For the inset row this is (820, 400) + (160, 80) * (1, 1) = (980, 480).
        EXPECT_NEAR(rt.transform().position().x, pivotPixel.x, 1e-3f);
        EXPECT_NEAR(rt.transform().position().y, pivotPixel.y, 1e-3f);
        EXPECT_EQ(rt.anchoredPosition(), c.anchored);
    }
}

TEST_F(WidgetTest, NestedRectanglesAreLaidOutInTheirParents) {
    Canvas& canvas = MakeCanvas("hud", 2);
    RectTransform& panel = Widget(canvas.transform(), "panel", {200, 100}, {50, 0});
    RectTransform& corner =
        Widget(panel.transform(), "corner", {20, 10}, {5, 5}, {0, 0}, {0, 0}, {0, 0});
    RectTransform& fill = Widget(panel.transform(), "fill", {0, 0}, {0, 0}, {0, 0}, {0.5f, 1});
    // panel: centre (250 + 50, 125) canvas units = (600, 250) px, 400 x 200 px.
    ExpectRect(panel.screenRect(), {400, 150, 400, 200});
    // Offset and size are both scaled: the panel's lower-left (400, 150) plus 5 * 2 each way gives
    // (410, 160), and 20 x 10 units become 40 x 20 pixels.
    ExpectRect(corner.screenRect(), {410, 160, 40, 20});
    // With a zero size the widget is exactly its anchor span, here the left half of the panel: 200
    // of its 400 pixels.
    ExpectRect(fill.screenRect(), {400, 150, 200, 200});
    // The parent moves: the children go with it and keep their anchored positions.
    panel.SetAnchoredPosition({-50, 0});
    // The panel went from 50 to -50, that is 100 units or 200 pixels to the left, so 410 becomes
    // 210.
    ExpectRect(corner.screenRect(), {210, 160, 40, 20});
    EXPECT_EQ(corner.anchoredPosition(), (Vector2{5, 5}));
}

TEST_F(WidgetTest, ContainsTakesLowerLeftEdgesAndTurnedWidgets) {
    Canvas& canvas = MakeCanvas("hud");
    RectTransform& rt = Widget(canvas.transform(), "w", {100, 50}, {0, 0});  // 450..550 x 225..275
    // Lower and left edges belong to the widget, upper and right ones do not, so two widgets side
    // by side do not both claim the pixel where they meet.
    EXPECT_TRUE(rt.Contains({450, 225}));
    EXPECT_TRUE(rt.Contains({549.9f, 274.9f}));
    EXPECT_FALSE(rt.Contains({550, 250}));
    EXPECT_FALSE(rt.Contains({500, 275}));
    // A quarter turn: now 50 wide and 100 tall about the same centre.
    rt.transform().SetLocalEulerAngles({0, 0, 90});
    // The turned widget covers 475..525 x 200..300. Both points swap their answers compared with
    // the unturned one, so a test against the old upright rectangle would fail here.
    EXPECT_TRUE(rt.Contains({500, 290}));
    EXPECT_FALSE(rt.Contains({540, 250}));
    // Scaled to nothing (a popping menu at its start): nothing is on it.
    rt.transform().localScale = {0, 0, 1};
    // Even the centre is refused: with a zero scale there is no way back from screen to widget
    // coordinates.
    EXPECT_FALSE(rt.Contains({500, 250}));
    // A widget that is not on a screen canvas is never under the pointer.
    RectTransform& loose = scene.CreateObject("loose").AddComponent<RectTransform>();
    EXPECT_FALSE(loose.Contains({0, 0}));
    EXPECT_EQ(loose.screenRect(), Rect{});
}

TEST_F(WidgetTest, NewScreenSizeKeepsAnchoredPositions) {
    Canvas& canvas = MakeCanvas("hud");
    CanvasScaler& scaler = canvas.gameObject().AddComponent<CanvasScaler>();
    // The reference equals the starting screen, so the factor is 1 until the resolution changes.
    scaler.referenceResolution = {1000, 500};
    RectTransform& badge =
        Widget(canvas.transform(), "badge", {80, 40}, {-10, -10}, {1, 1}, {1, 1}, {1, 1});
    ExpectRect(badge.screenRect(), {910, 450, 80, 40});

    Screen::SetResolution(2000, 600);  // match width: scale factor 2
    // The scaler hands its new factor to the canvas during a frame, so the canvas is checked after
    // a Step.
    scene.Step(kDt);
    EXPECT_FLOAT_EQ(canvas.scaleFactor, 2);
    EXPECT_EQ(badge.anchoredPosition(), (Vector2{-10, -10}));
    // The canvas is now 1000 x 300 units. The pivot at (990, 290) units is (1980, 580) pixels, and
    // taking off 160 x 80 leaves (1820, 500).
    ExpectRect(badge.screenRect(), {1820, 500, 160, 80});
    EXPECT_NEAR(badge.transform().position().x, 1980, 1e-3f);  // read straight from the transform
}

TEST_F(WidgetTest, TemplateCopiesKeepAnchorsAndTransformMovesWin) {
    Canvas& canvas = MakeCanvas("hud");
    RectTransform& bar = Widget(canvas.transform(), "bar", {400, 40}, {0, 200});
    // The builder makes its object without a parent; Instantiate puts it under the bar. The
    // anchored position of 30 must then count from the bar's left end.
    const Template marker{"marker", [](Scene& s) -> GameObject& {
                              GameObject& o = s.CreateObject("marker");
                              auto& rt = o.AddComponent<RectTransform>();
                              rt.anchorMin = rt.anchorMax = {0, 0.5f};
                              rt.sizeDelta = {10, 10};
                              rt.SetAnchoredPosition({30, 0});
                              return o;
                          }};
    RectTransform& m = *scene.Instantiate(marker, &bar.transform()).GetComponent<RectTransform>();
    // The bar spans 300..700 x 430..470; the marker sits 30 in from its left end.
    ExpectRect(m.screenRect(), {325, 445, 10, 10});

    // Placed in world pixels (the joystick under the finger): that place is kept and read
    // back as the new anchored position.
    m.transform().SetPosition({500, 450, 0});
    // A frame runs in between to show that layout does not pull the marker back to its old
    // anchored place. The anchor is at x 300, so world x 500 reads back as 200.
    scene.Step(kDt);
    ExpectRect(m.screenRect(), {495, 445, 10, 10});
    EXPECT_NEAR(m.anchoredPosition().x, 200, 1e-3f);
    // Local moves (a knob offset) are taken as they stand too.
    m.transform().localPosition = {7, 3, 0};
    // Local position counts from the bar's pivot in its centre, while the anchor is at its left
    // end, 200 units away: 7 becomes 207. Vertically both are at mid-height, so 3 stays 3.
    EXPECT_NEAR(m.anchoredPosition().x, 7 + 200, 1e-3f);
    EXPECT_NEAR(m.anchoredPosition().y, 3, 1e-3f);
}

TEST_F(WidgetTest, CanvasScalerBlendsWidthAndHeightRatios) {
    struct Case {
        int width, height;
        float match, expected;
    };
    // The blend works on ratios, not on differences. 1600 x 600 against 800 x 600 gives 2 and 1,
    // and halfway is the square root of 2, not 1.5. Likewise 400 x 1200 gives 0.5 and 2, which
    // cancel out to 1.
    const Case cases[] = {
        {1600, 1200, 0, 2},   {1600, 600, 0, 2},
        {1600, 600, 1, 1},    {1600, 600, 0.5f, std::sqrt(2.0f)},
        {400, 1200, 0.5f, 1}, {800, 600, 0.3f, 1},
    };
    // There is no canvas on this object and no frame is run: scaleFactor() works from the current
    // screen size and settings each time it is called.
    CanvasScaler& scaler = scene.CreateObject("hud").AddComponent<CanvasScaler>();
    scaler.referenceResolution = {800, 600};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " match " +
                     std::to_string(c.match));
        Screen::SetResolution(c.width, c.height);
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.scaleFactor(), c.expected, 1e-5f);
    }
    EXPECT_EQ(log.Count(Level::Error), 0);
}

TEST_F(WidgetTest, BadScalingIsLoggedOnceAndFallsBack) {
    Canvas& canvas = MakeCanvas("hud");
    CanvasScaler& scaler = canvas.gameObject().AddComponent<CanvasScaler>();
    scaler.referenceResolution = {0, 600};
    // Several frames with the same bad setting must give a single error, or a broken scene would
    // flood the log.
    for (int i = 0; i < 3; ++i) scene.Step(kDt);
    EXPECT_FLOAT_EQ(canvas.scaleFactor, 1);
    EXPECT_EQ(log.Count(Level::Error), 1);
    EXPECT_TRUE(log.Contains(Level::Error, "CanvasScaler 'hud': reference resolution"));

    // Switched off first, so that the scaler does not write its own factor over the -2 meant for
    // the canvas.
    scaler.SetEnabled(false);
    canvas.scaleFactor = -2;
    scene.Step(kDt);
    scene.Step(kDt);
    // The count includes the scaler's earlier error, so the canvas added just one over two frames.
    EXPECT_EQ(log.Count(Level::Error), 2);
    EXPECT_TRUE(log.Contains(Level::Error, "Canvas 'hud': scale factor"));
    EXPECT_EQ(canvas.rect(), (Rect{0, 0, 1000, 500}));
}

TEST_F(WidgetTest, ScreenRejectsBadSizesAndSafeAreas) {
    Screen::SetResolution(0, 500);
    // One pixel taller than the screen is already too much. The next call is refused for its zero
    // width although it lies inside the screen.
    Screen::SetSafeArea({0, 0, 1000, 501});
    Screen::SetSafeArea({10, 20, 0, 100});
    // A refused call changes nothing: the size and safe area from SetUp still hold.
    EXPECT_EQ(Screen::width(), 1000);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1000, 500}));
    EXPECT_EQ(log.Count(Level::Error), 3);
    Screen::SetSafeArea({0, 40, 1000, 400});
    EXPECT_EQ(Screen::safeArea().yMax(), 440);
    Screen::SetResolution(800, 600);  // a new window has no notch
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 800, 600}));
}

// ---- slider -------------------------------------------------------------------------------

TEST_F(WidgetTest, SliderClampsItsValueAndShowsItsFraction) {
    Canvas& canvas = MakeCanvas("hud");
    Slider& slider =
        Widget(canvas.transform(), "health", {200, 20}, {0, 0}).gameObject().AddComponent<Slider>();
    // The fill starts with no size and centred anchors, so any area it shows later comes from the
    // slider laying it out through fillRect.
    RectTransform& fill = Widget(slider.transform(), "fill", {0, 0}, {0, 0});
    fill.gameObject().AddComponent<Image>();
    slider.fillRect = &fill;
    std::vector<float> changes;
    slider.onValueChanged.AddListener([&](float v) { changes.push_back(v); });

    struct Step {
        const char* what;
        float min, max, value;  // what is asked for (min and max set first)
        float expected;
    };
    // Each row starts from the state the row before it left, so the order matters for the list of
    // changes checked below.
    const Step steps[] = {
        {"inside", 0, 10, 7, 7},
        {"above the maximum", 0, 10, 12, 10},
        {"below the minimum", 0, 10, -3, 0},
        {"a lower maximum pulls the value down", 0, 30, 30, 30},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        slider.SetMinValue(s.min);
        slider.SetMaxValue(s.max);
        slider.SetValue(s.value);
        EXPECT_FLOAT_EQ(slider.value(), s.expected);
    }
    // The value stands at 30 from the last row, so lowering the maximum to 12 must pull it down
    // and tell the listeners as well.
    slider.SetMaxValue(12);
    EXPECT_FLOAT_EQ(slider.value(), 12);
    // Listeners get the clamped value, 10 and not 12, and hear only about real changes: raising
    // the maximum from 10 to 30 with the value at 0 adds no entry.
    EXPECT_EQ(changes, (std::vector<float>{7, 10, 0, 30, 12}));
    // The fill covers the shown share of the bar, from the left.
    slider.SetValue(3);
    // 3 of 12 is a quarter, so the fill is 50 of the bar's 200 pixels, starting at its left edge,
    // 400.
    ExpectRect(fill.screenRect(), {400, 240, 50, 20});
    EXPECT_EQ(slider.fillImage(), fill.GetComponent<Image>());

    // A maximum below the minimum of 0 and a value that is not a number are both refused with one
    // error each. A NaN fails every comparison, so plain clamping could not be relied on to catch
    // it.
    slider.SetMaxValue(-1);
    slider.SetValue(std::nanf(""));
    EXPECT_FLOAT_EQ(slider.maxValue(), 12);
    EXPECT_FLOAT_EQ(slider.value(), 3);
    EXPECT_TRUE(log.Contains(Level::Error, "Slider 'health': maxValue -1"));
    EXPECT_EQ(log.Count(Level::Error), 2);
}

// ---- pointer ------------------------------------------------------------------------------

TEST_F(WidgetTest, ClickReachesTheTopmostButtonOnly) {
    Canvas& lower = MakeCanvas("lower");
    Canvas& upper = MakeCanvas("upper", 1, 5);
    Canvas& later = MakeCanvas("later");  // same order as `lower`, made after it
    int under = 0, over = 0, child = 0, onUpper = 0, onLater = 0;
    // On screen, "under" spans 450..550 x 200..300, "over" starts at x 470, and "child" covers
    // 450..470 x 240..260. The taps below are picked from these overlaps.
    Button& a = MakeButton(lower.transform(), "under", {100, 100}, {0, 0}, under);
    MakeButton(lower.transform(), "over", {100, 100}, {20, 0}, over);
    MakeButton(a.transform(), "child", {20, 20}, {-40, 0}, child);  // only a's left edge
    MakeButton(upper.transform(), "onUpper", {10, 10}, {-200, 0}, onUpper);
    MakeButton(later.transform(), "onLater", {10, 10}, {-200, 0}, onLater);

    Tap({520, 250});  // both: the later sibling
    Tap({455, 250});  // under's child sits above its parent
    Tap({462, 230});  // under alone
    Tap({300, 250});  // the higher sorting order wins over the later canvas
    // Still one, although the child's tap also lay within this button: a click goes to the child
    // and is not repeated for its parent.
    EXPECT_EQ(under, 1);
    EXPECT_EQ(over, 1);
    EXPECT_EQ(child, 1);
    EXPECT_EQ(onUpper, 1);
    EXPECT_EQ(onLater, 0);
    // The order is looked up at the time of the tap, so the change counts at once: -1 puts this
    // canvas below the later one at 0.
    upper.sortingOrder = -1;
    Tap({300, 250});  // with equal orders, the canvas made last
    EXPECT_EQ(onLater, 1);
    EXPECT_EQ(onUpper, 1);
}

TEST_F(WidgetTest, ButtonsThatCannotBeUsedDoNotClick) {
    struct Case {
        const char* what;
        bool buttonInteractable;
        bool groupInteractable;
        bool groupEnabled;
        bool outerGroupInteractable;
        int expected;
    };
    // A single locked group anywhere above the button is enough to lock it, but a disabled group
    // has no say, even when it is set to not interactable.
    const Case cases[] = {
        {"usable", true, true, true, true, 1},
        {"button not interactable", false, true, true, true, 0},
        {"group not interactable", true, false, true, true, 0},
        {"outer group not interactable", true, true, true, false, 0},
        {"a disabled group does not lock", true, false, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas& canvas = MakeCanvas(c.what);
        ButtonGroup& outer = canvas.gameObject().AddComponent<ButtonGroup>();
        outer.interactable = c.outerGroupInteractable;
        RectTransform& menu = Widget(canvas.transform(), "menu", {300, 300}, {0, 0});
        ButtonGroup& group = menu.gameObject().AddComponent<ButtonGroup>();
        group.interactable = c.groupInteractable;
        group.SetEnabled(c.groupEnabled);
        int clicks = 0;
        Button& b = MakeButton(menu.transform(), "buy", {100, 100}, {0, 0}, clicks);
        b.interactable = c.buttonInteractable;
        Tap({500, 250});
        EXPECT_EQ(clicks, c.expected);
        // The query has to agree with what a real tap did, since other code may ask it without
        // tapping.
        EXPECT_EQ(b.IsInteractable(), c.expected == 1);
        // Takes this row's button out of play before the next row taps the same spot. Its listener
        // refers to a counter that ends with this pass of the loop.
        canvas.gameObject().SetActive(false);
    }
}

TEST_F(WidgetTest, AClickNeedsDownAndUpOnTheSameActiveButton) {
    Canvas& canvas = MakeCanvas("hud");
    int left = 0, right = 0;
    Button& l = MakeButton(canvas.transform(), "left", {100, 100}, {-100, 0}, left);
    MakeButton(canvas.transform(), "right", {100, 100}, {100, 0}, right);

    // Press, move and release all fall within one frame, and must still be told apart: pressed on
    // the left button, released on the right, so neither clicks.
    events.PointerDown({400, 250});
    events.PointerMove({600, 250});
    events.PointerUp({600, 250});
    scene.Step(kDt);
    EXPECT_EQ(left + right, 0);

    events.PointerDown({400, 250});
    events.PointerMove({600, 250});
    events.PointerMove({410, 260});  // dragged out and back in
    scene.Step(kDt);
    // Leaving the button does not cancel the press for good; what counts is where the pointer is
    // at release.
    EXPECT_TRUE(l.isPressed());
    events.PointerUp({410, 260});
    scene.Step(kDt);
    EXPECT_EQ(left, 1);
    EXPECT_FALSE(l.isPressed());

    events.PointerDown({400, 250});
    scene.Step(kDt);
    // The press began on an active button, but at release it is inactive, so the count stays at
    // the 1 from the previous gesture.
    l.gameObject().SetActive(false);  // its menu closed under the finger
    events.PointerUp({400, 250});
    scene.Step(kDt);
    l.gameObject().SetActive(true);
    EXPECT_EQ(left, 1);
}

TEST_F(WidgetTest, PanelsSwallowHitsLabelsPassThemOnAndOpenGroupsLetThemThrough) {
    Canvas& canvas = MakeCanvas("hud");
    // Covers the whole canvas and is made first, so it lies beneath its later siblings and
    // receives only what they let through.
    Pad& pad = Widget(canvas.transform(), "touch area", {0, 0}, {0, 0}, {0, 0}, {1, 1})
                   .gameObject()
                   .AddComponent<Pad>();
    int clicks = 0;
    Button& buy = MakeButton(canvas.transform(), "buy", {100, 100}, {300, 0}, clicks);
    Text& label = Widget(buy.transform(), "label", {0, 0}, {0, 0}, {0, 0}, {1, 1})
                      .gameObject()
                      .AddComponent<Text>();
    label.text = "Buy";
    RectTransform& panel = Widget(canvas.transform(), "panel", {200, 200}, {-300, 0});
    panel.gameObject().AddComponent<Image>();

    // The hit test names the topmost widget itself, here the label, and not the button that will
    // end up handling the tap.
    EXPECT_EQ(events.HitTest({800, 250}), &label.gameObject());
    Tap({800, 250});
    EXPECT_EQ(clicks, 1);  // the label handed it to its button

    Tap({200, 250});
    EXPECT_TRUE(pad.got.empty());  // the bare panel took it
    ButtonGroup& fade = panel.gameObject().AddComponent<ButtonGroup>();
    // The panel is still drawn on top, but its group no longer stops the pointer, so the same tap
    // now reaches the pad. Without movement there is no drag entry.
    fade.blocksRaycasts = false;
    Tap({200, 250});
    EXPECT_EQ(pad.got,
              (std::vector<std::string>{"down 200,250,0", "up 200,250,0", "click 200,250,0"}));
}

TEST_F(WidgetTest, HandlerGetsDownDragsAndUpWithPositionsAndInputFollows) {
    Canvas& canvas = MakeCanvas("hud");
    Pad& pad = Widget(canvas.transform(), "touch area", {400, 400}, {0, 0})
                   .gameObject()
                   .AddComponent<Pad>();
    PointerReader& reader = scene.CreateObject("reader").AddComponent<PointerReader>();

    events.PointerDown({500, 300});
    scene.Step(kDt);
    events.PointerMove({500, 300});  // no movement, no drag
    events.PointerMove({520, 330});
    scene.Step(kDt);
    events.PointerMove({900, 100});  // off the area: still its drag
    events.PointerUp({900, 120});
    scene.Step(kDt);
    // The area spans 300..700 x 50..450. Releasing at a new place first gives a drag to that place
    // and then the up, so the handler has seen the final position. There is no click, because the
    // release was off the area.
    EXPECT_EQ(pad.got,
              (std::vector<std::string>{"down 500,300,0", "drag 520,330,0", "drag 900,100,0",
                                        "drag 900,120,0", "up 900,120,0"}));
    // One sample per frame, holding the last position of that frame: (900, 120) and not the (900,
    // 100) that came before it.
    EXPECT_EQ(reader.positions,
              (std::vector<Vector3>{{500, 300, 0}, {520, 330, 0}, {900, 120, 0}}));
    // In the frame of the release the pointer already reads as up.
    EXPECT_EQ(reader.downs, (std::vector<bool>{true, true, false}));

    events.PointerUp({1, 1});  // nothing held
    scene.Step(kDt);
    EXPECT_TRUE(log.Contains(Level::Warning, "pointer up while not down"));
    // The stray release gave a warning but sent nothing to the widget that was last held.
    EXPECT_EQ(pad.got.size(), 5u);
}

}  // namespace
