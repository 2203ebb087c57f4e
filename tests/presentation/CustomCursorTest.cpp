/*
 * Drives a cursor object with pointer events and checks that its position, visibility and click
 * trigger respond. Build wires the event system into the scene's pointer phase, so an event shows
 * in the cursor's position after the next Step. Show, Hide and Click are called directly and
 * checked without stepping.
 */
#include <gtest/gtest.h>

#include "host/render/AnimationController.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Image.h"
#include "presentation/CustomCursor.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

class CustomCursorTest : public ::testing::Test {
protected:
    // The flags leave out the animator or the image, so tests can cover a cursor that lacks
    // either.
    void Build(bool withAnimator, bool withImage = true) {
        previousSink_ = Log::SetSink(&log);
        scene.SetSystem(Scene::Phase::Pointer, &events);
        scene.MakeCurrent();
        scene.Load([&](Scene& s) {
            GameObject& o = s.CreateObject("Cursor");
            if (withImage) image = &o.AddComponent<Image>();
            cursor = &o.AddComponent<CustomCursor>();
            if (withAnimator) {
                cursor->_animator = &o.AddComponent<AnimationController>();
                // Declared up front so that Click has a trigger of this name to set.
                cursor->_animator->DeclareTrigger("click");
            }
        });
    }
    void TearDown() override { Log::SetSink(previousSink_); }

    EventSystem events;  // outlives the scene
    CapturingLogSink log;
    Scene scene;
    Image* image = nullptr;
    CustomCursor* cursor = nullptr;

private:
    LogSink* previousSink_ = nullptr;
};

TEST_F(CustomCursorTest, StartsHiddenAndFollowsThePointer) {
    Build(true);
    // Checked before any step, so the cursor has to hide itself while the scene loads.
    EXPECT_FALSE(image->enabled());
    events.PointerMove({120, 340});
    scene.Step(kDt);
    EXPECT_EQ(cursor->transform().position(), (Vector3{120, 340, 0}));
    // A press moves the cursor too, without a separate move event.
    events.PointerDown({10, 20});
    scene.Step(kDt);
    EXPECT_EQ(cursor->transform().position(), (Vector3{10, 20, 0}));
    cursor->Show();
    EXPECT_TRUE(image->enabled());
    cursor->Hide();
    EXPECT_FALSE(image->enabled());
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(CustomCursorTest, ClickPlaysTheTriggerWhenThereIsAController) {
    Build(true);
    cursor->Click();
    EXPECT_TRUE(cursor->_animator->IsTriggerSet("click"));
    EXPECT_EQ(cursor->_animator->setCount("click"), 1);
}

TEST_F(CustomCursorTest, ClickWithoutControllerDoesNothing) {
    Build(false);
    // The animator is optional: its absence is passed over silently, unlike a missing image, which
    // is an error.
    cursor->Click();
    scene.Step(kDt);
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(CustomCursorTest, MissingImageIsReported) {
    Build(false, false);
    cursor->Show();
    EXPECT_TRUE(log.Contains(LogSink::Level::Error, "CustomCursor on 'Cursor': no Image"));
}

}  // namespace
