/*
 * Checks how an ObjectUIPointer follows a target on screen: it moves itself to the pointer canvas,
 * is clamped into a margin rectangle, and shows and turns its arrow while the target lies outside.
 * The fixture fixes the screen size and the camera, so a test can name a screen point, let
 * PutTargetAt turn it into a world position, and run `g.Step()` for the frame that moves the
 * pointer. The results are then read from the pointer's own fields. The remaining tests cover
 * canvas scaling, the loss of the target and missing parts.
 */
#include <gtest/gtest.h>

#include <string>

#include "flow/UIManager.h"
#include "host/render/Camera.h"
#include "host/scene/GameObject.h"
#include "host/scene/Handle.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Screen.h"
#include "host/ui/Text.h"
#include "presentation/CamController.h"
#include "presentation/ObjectUIPointer.h"
#include "support/GameScene.h"

namespace {

// Both sides are squared, so `eps` is a plain distance: a hundredth of a pixel for screen points.
bool Near(Vector2 a, Vector2 b, float eps = 1e-2f) { return Math::SqrMagnitude(a - b) < eps * eps; }
bool Near(Vector3 a, Vector3 b, float eps = 1e-3f) { return Math::SqrMagnitude(a - b) < eps * eps; }

// A pointer made the way a market carries one: under some scaled object, with an arrow as
// its first child and a number label below it.
Template PointerTemplate(bool showText, float margin) {
    // The settings are captured by value because the template runs after this function has
    // returned.
    return Template{"Pointer", [showText, margin](Scene& s) -> GameObject& {
                        GameObject& root = s.CreateObject("Pointer");
                        // The arrow is created before the label so that it is the first child, the
                        // one expected in `m_Visuals`.
                        s.CreateObject("Arrow", &root.transform()).AddComponent<Image>();
                        GameObject& label = s.CreateObject("Label", &root.transform());
                        label.AddComponent<Text>();
                        auto& pointer = root.AddComponent<ObjectUIPointer>();
                        // Set before the template returns, because the label's visibility already
                        // depends on it right after Instantiate.
                        pointer.m_ShowText = showText;
                        pointer.m_MarginSize = margin;
                        return root;
                    }};
}

// A game on a 1000 x 2000 pixel screen, its camera held still at the origin looking along
// +z, and a target that the test places at any screen point.
class ObjectUIPointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetResolution(1000, 2000);
        g.Load();
        // This switches off the component that steers the camera, not the Camera on the same
        // object, so that no step changes the pose set below.
        g.camera->SetEnabled(false);
        cam = g.camera->GetComponent<Camera>();
        cam->transform().SetPositionAndRotation({0, 0, 0}, Math::Identity());
        target = &g.scene.CreateObject("Market");
        holder = &g.scene.CreateObject("MarketRoof");
        // The scale of 3 makes it visible if a pointer keeps its holder's scale when it changes
        // parent.
        holder->transform().localScale = {3, 3, 3};
    }
    // The resolution is static state that outlives the fixture, so it is put back for the tests
    // that follow.
    void TearDown() override { Screen::Reset(); }

    ObjectUIPointer& MakePointer(bool showText = false, float margin = 0.05f) {
        GameObject& made =
            g.scene.Instantiate(PointerTemplate(showText, margin), &holder->transform());
        auto& pointer = *made.GetComponent<ObjectUIPointer>();
        // The target is still unset while Instantiate runs. It is set before a frame passes, since
        // a pointer whose target is gone removes itself.
        pointer.m_Target = target;
        return pointer;
    }
    void PutTargetAt(Vector2 screen) {
        // The z of 10 is the distance in front of the camera; projecting the resulting world point
        // gives the same pixel back.
        target->transform().SetPosition(cam->ScreenToWorldPoint({screen.x, screen.y, 10}));
    }

    GameScene g;
    Camera* cam = nullptr;
    GameObject* target = nullptr;
    GameObject* holder = nullptr;
};

TEST_F(ObjectUIPointerTest, OnCreationItMovesToThePointerCanvasAndFindsItsArrowAndLabel) {
    for (bool show : {false, true}) {
        SCOPED_TRACE(show);
        ObjectUIPointer& p = MakePointer(show);
        EXPECT_EQ(p.transform().parent(), &g.pointerCanvas->transform());
        EXPECT_TRUE(Near(p.transform().lossyScale(), {1, 1, 1})) << "not the holder's scale";
        EXPECT_EQ(p.m_Canvas, g.pointerCanvas);
        EXPECT_EQ(p.m_Camera, cam);
        ASSERT_NE(p.m_Visuals, nullptr);
        EXPECT_EQ(p.m_Visuals->name, "Arrow");
        ASSERT_NE(p.m_Text, nullptr);
        EXPECT_EQ(p.m_Text->text, "0");
        EXPECT_EQ(p.m_Text->gameObject().activeSelf(), show);
        ASSERT_NE(p.m_RectTransform, nullptr);
        // With both anchors in the lower left corner, `anchoredPosition` counts from the same
        // origin as screen pixels.
        EXPECT_EQ(p.m_RectTransform->anchorMin, (Vector2{0, 0}));
        EXPECT_EQ(p.m_RectTransform->anchorMax, (Vector2{0, 0}));
        // This runs for both values of `show`, so the text must also change while the label is
        // hidden.
        p.UpdateText(37);
        EXPECT_EQ(p.m_Text->text, "37");
    }
    EXPECT_EQ(g.log.Count(LogSink::Level::Error), 0);
}

TEST_F(ObjectUIPointerTest, ThePointerIsClampedIntoTheMarginPerAxisAndPointsAtTheTarget) {
    struct Case {
        Vector2 target, pointer;
        bool visuals;
        Vector2 up;  // the arrow's direction when shown
    };
    // In the first row x is cut from 1200 to 950 while y stays at 1000, so the arrow points right.
    // In the last row both axes are cut, (-300, 2500) to (50, 1950), and the arrow takes the
    // direction of what remains: (-350, 550), normalised.
    const Case cases[] = {
        {{1200, 1000}, {950, 1000}, true, {1, 0}},
        {{500, 1000}, {500, 1000}, false, {}},
        {{50, 50}, {50, 50}, false, {}},  // on the margin's corner: inside
        {{950, 1950}, {950, 1950}, false, {}},
        {{49, 1000}, {50, 1000}, true, {-1, 0}},
        {{500, -40}, {500, 50}, true, {0, -1}},
        {{-300, 2500}, {50, 1950}, true, Math::Normalized(Vector2{-350, 550})},  // a corner
    };
    // One pointer serves the whole table, so the arrow has to go from shown to hidden and back
    // again between rows.
    ObjectUIPointer& p = MakePointer();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target.x << "," << c.target.y);
        PutTargetAt(c.target);
        g.Step();
        // The margin comes from the width alone: 0.05 x 1000 = 50. It is used for the height as
        // well, so MaxY is 2000 - 50 = 1950, not 1900.
        EXPECT_EQ(p.m_Margin, 50);
        EXPECT_EQ(p.m_MinX, 50);
        EXPECT_EQ(p.m_MinY, 50);
        EXPECT_EQ(p.m_MaxX, 950);
        EXPECT_EQ(p.m_MaxY, 1950);
        EXPECT_TRUE(Near(p.m_RectTransform->anchoredPosition(), c.pointer));
        EXPECT_TRUE(Near(Vector2{p.transform().position()}, c.pointer)) << "pixels on screen";
        EXPECT_EQ(p.m_Visuals->activeSelf(), c.visuals);
        if (c.visuals) {
            EXPECT_TRUE(Near(p.transform().up(), {c.up.x, c.up.y, 0}));
        }
    }
}

TEST_F(ObjectUIPointerTest, TheMarginsEdgesBelongToTheInside) {
    // Half the width as margin: the left and right edges meet at the screen's centre, which
    // the camera projects exactly.
    ObjectUIPointer& p = MakePointer(false, 0.5f);
    // Straight ahead projects to x = 500, which equals both MinX and MaxX. The arrow stays hidden
    // only if the edges count as inside.
    target->transform().SetPosition({0, 0, 10});
    g.Step();
    EXPECT_EQ(p.m_MinX, 500);
    EXPECT_EQ(p.m_MaxX, 500);
    // Compared exactly, without a tolerance, because the slightest rounding would put the point
    // outside a rectangle of zero width.
    EXPECT_EQ(cam->WorldToScreenPoint(target->transform().position()), (Vector3{500, 1000, 10}));
    EXPECT_FALSE(p.m_Visuals->activeSelf());
    // A small shift to the right passes MaxX while y stays well inside, so the arrow appears and
    // points right.
    target->transform().SetPosition({0.01f, 0, 10});
    g.Step();
    EXPECT_TRUE(p.m_Visuals->activeSelf());
    EXPECT_TRUE(Near(p.transform().up(), Math::right));
}

TEST_F(ObjectUIPointerTest, TheAnchoredPositionIsInCanvasUnits) {
    g.pointerCanvas->scaleFactor = 2;
    ObjectUIPointer& p = MakePointer();
    PutTargetAt({1200, 1000});
    g.Step();
    // The clamped pixel (950, 1000) divided by the scale factor 2 gives (475, 500). The
    // transform's position stays in pixels.
    EXPECT_TRUE(Near(p.m_RectTransform->anchoredPosition(), {475, 500}));
    EXPECT_TRUE(Near(Vector2{p.transform().position()}, {950, 1000}));
}

TEST_F(ObjectUIPointerTest, ItDestroysItselfOnceItsTargetIsGone) {
    // A handle is used because the test has to ask about the pointer after it has been destroyed.
    Handle<GameObject> pointer = &MakePointer().gameObject();
    PutTargetAt({1200, 1000});
    g.Step();
    g.scene.Destroy(*target);
    g.Step();  // the target goes at the end of this frame
    // The pointer outlives its target by one frame: the target was still there when the frame
    // began, so the loss is noticed in the next one.
    EXPECT_TRUE(pointer);
    g.Step();
    EXPECT_FALSE(pointer);
    EXPECT_EQ(g.log.Count(LogSink::Level::Error), 0);
}

TEST_F(ObjectUIPointerTest, WithoutALabelOrAPointerCanvasItStillWorks) {
    // This must come before Instantiate, because the pointer looks for the canvas on creation and
    // reports the missing one then.
    g.ui->_pointerCanvas = nullptr;
    Template bare{"Bare", [](Scene& s) -> GameObject& {
                      GameObject& root = s.CreateObject("Bare");
                      root.AddComponent<ObjectUIPointer>().m_MarginSize = 0.05f;
                      return root;
                  }};
    auto& p = *g.scene.Instantiate(bare, &holder->transform()).GetComponent<ObjectUIPointer>();
    EXPECT_TRUE(g.log.Contains(LogSink::Level::Error,
                               "ObjectUIPointer 'Bare': the interface "
                               "manager has no `_pointerCanvas`"));
    EXPECT_EQ(p.transform().parent(), &holder->transform());
    EXPECT_EQ(p.m_Text, nullptr);
    EXPECT_EQ(p.m_Visuals, nullptr);
    // With no label, the call must simply do nothing.
    p.UpdateText(5);
    p.m_Target = target;
    PutTargetAt({1200, 1000});
    g.Step();
    // 1000 - 50 = 950 shows that the frame still worked out its limits without an arrow, a label
    // or a canvas.
    EXPECT_EQ(p.m_MaxX, 950);
}

}  // namespace
