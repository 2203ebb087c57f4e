/*
 * Checks that a display stays on a walking head and turns its forward axis away from the camera,
 * and what happens when the camera, the bind target or the parent is missing. Build creates the
 * scene, wires the billboard to head and root, and installs a capturing log sink that TearDown
 * takes out again. A test calls Build first, because the pointers are null until then, and changes
 * the wiring before its first Step.
 */
#include <gtest/gtest.h>

#include <memory>

#include "host/render/Camera.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "presentation/BillBoard.h"
#include "support/FeedbackScene.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

bool Near(Vector3 a, Vector3 b, float eps = 1e-4f) { return Math::SqrMagnitude(a - b) < eps * eps; }

// A camera, a head that walks in Update, and a display whose billboard sits on a child
// and moves the display's root.
class BillBoardTest : public ::testing::Test {
protected:
    // A plain method instead of SetUp, so that each test chooses whether a camera exists. It also
    // saves the sink that TearDown restores.
    void Build(bool withCamera) {
        previousSink_ = Log::SetSink(&log);
        scene.MakeCurrent();
        scene.Load([&](Scene& s) {
            if (withCamera) {
                GameObject& cam = s.CreateObject("Main Camera");
                cam.transform().localPosition = {0, 10, -10};
                cam.transform().LookAt({0, 0, 0});
                camera = &cam.AddComponent<Camera>();
            }
            GameObject& walker = s.CreateObject("walker");
            head = &walker.transform();
            auto& hook = walker.AddComponent<UpdateHook>();
            // The head moves 0.3 along x per frame, far more than the 1e-4 tolerance, so a
            // billboard that placed itself before this hook ran would trail by one frame and fail.
            hook.onUpdate = [this] {
                ++frame;
                head->localPosition = {0.3f * frame, 2 + 0.05f * frame, 0.1f * frame};
            };
            GameObject& bar = s.CreateObject("bar");
            root = &bar.transform();
            GameObject& face = s.CreateObject("face", root);
            billboard = &face.AddComponent<BillBoard>();
            billboard->_bindTransform = head;
            billboard->_parentTransform = root;
        });
    }
    void TearDown() override { Log::SetSink(previousSink_); }

    CapturingLogSink log;
    Scene scene;
    Camera* camera = nullptr;
    Transform* head = nullptr;
    Transform* root = nullptr;
    BillBoard* billboard = nullptr;
    int frame = 0;

private:
    LogSink* previousSink_ = nullptr;
};

TEST_F(BillBoardTest, StaysOnAMovingHeadAndTurnsItsFaceAwayFromTheCamera) {
    Build(true);
    for (int i = 0; i < 20; ++i) {
        scene.Step(kDt);
        ASSERT_TRUE(Near(root->position(), head->position())) << "frame " << i;
        // Points from the camera to the display, the direction forward must take.
        const Vector3 away = Math::Normalized(root->position() - camera->transform().position());
        EXPECT_TRUE(Near(root->forward(), away, 1e-3f)) << "frame " << i;
        EXPECT_GT(root->up().y, 0.0f);  // upright
    }
    EXPECT_EQ(billboard->camTr, &camera->transform());
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(BillBoardTest, WithoutBindTargetItOnlyTurns) {
    Build(true);
    billboard->_bindTransform = nullptr;
    root->localPosition = {4, 1, 0};
    scene.Step(kDt);
    scene.Step(kDt);
    EXPECT_TRUE(Near(root->position(), {4, 1, 0}));
    EXPECT_TRUE(Near(root->forward(),
                     Math::Normalized(Vector3{4, 1, 0} - camera->transform().position()), 1e-3f));
}

TEST_F(BillBoardTest, OwnTransformWhenNoneIsGiven) {
    Build(true);
    // With no parent given, the billboard falls back to its own transform, so the face itself is
    // moved to the head.
    billboard->_parentTransform = nullptr;
    scene.Step(kDt);
    EXPECT_EQ(billboard->_parentTransform, &billboard->transform());
    EXPECT_TRUE(Near(billboard->transform().position(), head->position()));
}

TEST_F(BillBoardTest, DestroyObjectRemovesTheWholeDisplay) {
    Build(true);
    scene.Step(kDt);
    // A weak token taken before the call watches the root without keeping it alive; the root going
    // away shows that more than the face was destroyed.
    std::weak_ptr<const void> alive = root->gameObject().lifeToken();
    billboard->DestroyObject();
    scene.Step(kDt);
    EXPECT_TRUE(alive.expired());
}

TEST_F(BillBoardTest, WithoutCameraItSaysSoAndStillFollows) {
    Build(false);
    scene.Step(kDt);
    EXPECT_TRUE(log.Contains(LogSink::Level::Error, "no main camera"));
    // Following needs no camera, so the missing one costs the turning but not the position.
    EXPECT_TRUE(Near(root->position(), head->position()));
}

}  // namespace
