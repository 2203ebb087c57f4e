/*
 * Checks the camera rig frame by frame against easing worked out in the test, where a step covers
 * k x dt of the way that remains. The jump state, a joystick pressed by hand and timed battle
 * calls choose between the follow, ship and battle views. Expected poses start from the position
 * and rotation read just before a step. Many tests step once before anything else, because the
 * first frame normalises the offset and fixes the follow angle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/JumpingState.h"
#include "entities/LivingPlayer.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "presentation/CamController.h"
#include "presentation/Inputer.h"
#include "support/TestWorld.h"

namespace {

constexpr float kDt = TestWorld::kDt;

bool Near(Vector3 a, Vector3 b, float eps = 1e-3f) { return Math::Magnitude(a - b) <= eps; }
// Rotations within about a hundredth of a degree (q and -q are the same rotation).
bool Near(Quaternion a, Quaternion b) {
    // d is small when the signs agree and s when they are opposite, so the shorter one counts. For
    // small angles it is about half the angle in radians: 1e-4 stands for 2e-4 rad, or 0.0115
    // degrees.
    const Vector4 d{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
    const Vector4 s{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
    return std::min(glm::length(d), glm::length(s)) <= 1e-4f;
}
// Moves a fraction of the remaining way: with k = 3 and 60 frames a second the factor is 0.05, so
// a twentieth of the gap closes per frame.
Vector3 Eased(Vector3 p, Vector3 g, float factor) { return p + (g - p) * factor; }

TEST(CamControllerTest, InitializePlacesTheCameraAtOnceWithTheOffsetAsConfigured) {
    Scene scene;
    CamController* rig = nullptr;
    LivingPlayer* player = nullptr;
    scene.Load([&](Scene& s) {
        rig = &s.CreateObject("Camera").AddComponent<CamController>();
        rig->offset = {0, 3, -4};  // length 5: not normalised before the first frame
        player = &s.CreateObject("Player").AddComponent<LivingPlayer>();
        player->transform().localPosition = {10, 0, 5};
    });
    rig->Initialize(player);
    EXPECT_EQ(rig->_target, player);
    EXPECT_EQ(rig->currOffset(), 11.0f) << "the idle follow distance";
    // (10, 0, 5) + (0, 3, -4) * 11 gives (10, 33, -39). The offset still has length 5 here, so the
    // camera starts 55 units away, not 11.
    EXPECT_EQ(rig->transform().position(), (Vector3{10, 33, -39}));

    rig->transform().SetPosition({1, 2, 3});
    rig->Initialize(nullptr);  // no target: the rig stays where it is
    EXPECT_EQ(rig->_target, nullptr);
    EXPECT_EQ(rig->transform().position(), (Vector3{1, 2, 3}));
}

// A rig looking down at 30 degrees with an offset of length 5, a player standing at
// (10, 0, 5) with its head 2 units up, and a joystick the test presses by hand.
class CamRigTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject& cam = w.scene.CreateObject("Main Camera");
        cam.transform().SetEulerAngles(kStartAngles);
        rig = &cam.AddComponent<CamController>();
        rig->offset = {0, 3, -4};
        rig->onShipOffset = {0, 0.5f, 0};
        rig->onShipDistance = 8;
        rig->onBattleOffset = {4, 6, 0};
        joystick = &w.scene.CreateObject("Joystick").AddComponent<Inputer>();
        joystick->on = true;
        rig->_inputer = joystick;
        GameObject& body = w.scene.CreateObject("Player");
        body.transform().localPosition = {10, 0, 5};
        player = &body.AddComponent<LivingPlayer>();
        player->_headPoint = &w.scene.CreateObject("Head", &body.transform()).transform();
        player->_headPoint->localPosition = {0, 2, 0};
        joystick->_player = player;
        rig->Initialize(player);
    }

    Vector3 position() const { return rig->transform().position(); }
    Quaternion rotation() const { return rig->transform().rotation(); }
    // Normalises the offset on its own, to (0, 0.6, -0.8), and does not rely on the rig having
    // done so. For distance 11 and the player at (10, 0, 5) the goal is (10, 6.6, -3.8). The
    // player's position is read at the call, so a moved player moves the goal.
    Vector3 followGoal(float distance) const {
        return player->transform().position() + Math::Normalized(Vector3{0, 3, -4}) * distance;
    }
    // Press and release use the same point, so no drag is involved and just the held state
    // changes.
    void Hold() { joystick->OnPointerDown({100, 100, 0}); }
    void Release() { joystick->OnPointerUp({100, 100, 0}); }

    static inline const Vector3 kStartAngles{30, 0, 0};
    TestWorld w;
    CamController* rig = nullptr;
    Inputer* joystick = nullptr;
    LivingPlayer* player = nullptr;
};

TEST_F(CamRigTest, TheFirstFrameFixesTheAngleAndTheIdleDistanceAndEasesToTheNormalisedOffset) {
    // Turned after Initialize but before the first step, which shows that the angle is taken on
    // the first frame and not when the target is set.
    rig->transform().SetEulerAngles({10, 20, 0});  // turned before its first frame
    const Vector3 placed = position();
    ASSERT_EQ(placed, (Vector3{10, 33, -39}));
    w.Step();
    EXPECT_TRUE(Near(rig->offset, {0, 0.6f, -0.8f}, 1e-6f)) << "normalised in place";
    EXPECT_TRUE(Near(Math::Euler(rig->startRotation()), Math::Euler({10, 20, 0})));
    EXPECT_EQ(rig->currOffset(), 11.0f);
    const float f = 3 * kDt;
    // The factor is 0.05, so y goes from 33 toward 6.6 and reaches 31.68, while z goes from -39
    // toward -3.8 and reaches -37.24.
    EXPECT_TRUE(Near(position(), Eased(placed, followGoal(11), f), 1e-4f));
    EXPECT_TRUE(Near(rotation(), Math::Euler({10, 20, 0}))) << "the first-frame angle is kept";

    // A gap shrinks to 0.95 of itself per frame, so after 600 frames nothing measurable is left.
    w.Step(600);
    EXPECT_TRUE(Near(position(), followGoal(11)));
    EXPECT_TRUE(Near(rotation(), Math::Euler({10, 20, 0})));
}

TEST_F(CamRigTest, HoldingTheJoystickEasesTheFollowDistanceOutAndReleasingEasesItBack) {
    w.Step();  // the first frame
    ASSERT_EQ(rig->currOffset(), 11.0f);
    const float f = 3 * kDt;
    float expected = 11;
    Hold();
    ASSERT_TRUE(joystick->active());
    for (int frame = 1; frame <= 30; ++frame) {
        w.Step();
        // Repeats the rig's easing step by step: the first held frame gives 11 + 5 * 0.05 = 11.25,
        // and 30 frames give about 14.93, which lies inside the bounds checked below.
        expected += (16 - expected) * f;
        ASSERT_NEAR(rig->currOffset(), expected, 1e-4f) << "held, frame " << frame;
    }
    EXPECT_GT(rig->currOffset(), 13.5f);
    EXPECT_LT(rig->currOffset(), 16.0f);
    Release();
    for (int frame = 1; frame <= 30; ++frame) {
        w.Step();
        // Carries on from the value reached so far, so a distance that jumped on release would
        // fail at the first frame.
        expected += (11 - expected) * f;
        ASSERT_NEAR(rig->currOffset(), expected, 1e-4f) << "released, frame " << frame;
    }
    w.Step(600);
    EXPECT_NEAR(rig->currOffset(), 11.0f, 1e-4f);
    EXPECT_TRUE(Near(position(), followGoal(11)));
}

TEST_F(CamRigTest, ALongFrameLandsExactlyOnTheGoal) {
    // k x dt >= 1 clamps the step to the whole way: nothing is overshot or left over.
    w.Step();
    const Quaternion followAngle = Math::Euler(rig->startRotation());
    // With k = 3 these give 1, 1.5 and 6, so the list covers the exact limit as well as steps that
    // would overshoot without the clamp.
    for (const float dt : {1.0f / 3.0f, 0.5f, 2.0f}) {
        SCOPED_TRACE(dt);
        Hold();
        player->transform().localPosition += Vector3{1, 0, 2};
        // Throws the rig far off before the step, so arriving on the goal cannot come from already
        // being near it.
        rig->transform().SetPosition({-50, 7, 90});
        rig->transform().SetEulerAngles({0, 170, 0});
        w.scene.Step(dt);
        // Only the first round starts at 11. Releasing without a step leaves the distance at 16,
        // so the later rounds check that it stays there.
        EXPECT_EQ(rig->currOffset(), 16.0f);
        EXPECT_EQ(position(), player->transform().position() + rig->offset * 16.0f);
        EXPECT_EQ(rotation(), followAngle);
        Release();
    }
}

TEST_F(CamRigTest, OnAShipTheCameraSwingsBehindTheCharacterAndTheJoystickLeavesTheDistance) {
    w.Step();
    player->_jumpState = JumpingState::OnShip;
    player->transform().SetEulerAngles({0, 90, 0});  // sailing toward +x
    Hold();
    const Vector3 target = player->transform().position();
    // The character's forward (1, 0, 0) plus onShipOffset (0, 0.5, 0), normalised to about (0.894,
    // 0.447, 0). Going back 8 units along it from (10, 0, 5) puts the goal near (2.84, -3.58, 5).
    const Vector3 d = Math::Normalized(Vector3{1, 0.5f, 0});
    const Vector3 goal = target - d * 8.0f;

    const Vector3 before = position();
    const Quaternion turnedFrom = rotation();
    w.Step();
    const Vector3 after = Eased(before, goal, 3 * kDt);
    EXPECT_TRUE(Near(position(), after, 1e-4f));
    // The look direction starts from the position after the move, so the rig has to move first and
    // turn second. The turn covers 6 x dt, a tenth of the remaining angle.
    EXPECT_TRUE(Near(
        rotation(),
        Math::Slerp(turnedFrom, Math::LookRotation(Math::Normalized(target - after)), 6 * kDt)));
    EXPECT_EQ(rig->currOffset(), 11.0f) << "the held joystick widens nothing on a ship";

    w.Step(600);
    EXPECT_TRUE(Near(position(), goal));
    EXPECT_TRUE(Near(rig->transform().forward(), d)) << "looking at the character";
    EXPECT_EQ(rig->currOffset(), 11.0f);

    // Ashore again: the follow motion takes over, from the first-frame angle.
    player->_jumpState = JumpingState::None;
    w.Step(600);
    // The joystick has been held all along, so back on land the distance widens to 16 instead of
    // staying at 11.
    EXPECT_NEAR(rig->currOffset(), 16.0f, 1e-3f);
    EXPECT_TRUE(Near(position(), followGoal(16)));
    EXPECT_TRUE(Near(rotation(), Math::Euler(kStartAngles)));
}

TEST_F(CamRigTest, ABattleViewLooksAtTheHeadForItsTimeThenFollowsAgainAndCallsBackOnce) {
    w.Step();
    int calls = 0;
    rig->ActivateBattleMotion([&] { ++calls; }, 3);
    EXPECT_EQ(rig->motionType, CameraMotion::Battle);
    // Neither the jump state nor the joystick matter in a battle view.
    player->_jumpState = JumpingState::OnShip;
    Hold();

    // The battle offset is added as it stands, without normalising or a distance: (10, 0, 5) + (4,
    // 6, 0) = (14, 6, 5). The view is aimed at the head at (10, 2, 5), not at the player's origin.
    const Vector3 goal = player->transform().position() + Vector3{4, 6, 0};
    const Vector3 head = player->_headPoint->position();
    const Vector3 before = position();
    const Quaternion turnedFrom = rotation();
    w.Step();
    // The battle view moves with k = 1 and turns with k = 3, so the position closes a sixtieth of
    // its gap per frame and the rotation a twentieth.
    const Vector3 after = Eased(before, goal, 1 * kDt);
    EXPECT_TRUE(Near(position(), after, 1e-4f));
    EXPECT_TRUE(
        Near(rotation(),
             Math::Slerp(turnedFrom, Math::LookRotation(Math::Normalized(head - after)), 3 * kDt)));
    EXPECT_EQ(rig->currOffset(), 11.0f);

    // One battle frame has run already, so this loop ends after 179 of the 180 frames that make 3
    // seconds.
    for (int frame = 2; frame <= 179; ++frame) {  // just short of 3 seconds
        const Vector3 p = position();
        const Quaternion q = rotation();
        w.Step();
        const Vector3 eased = Eased(p, goal, 1 * kDt);
        ASSERT_TRUE(Near(position(), eased, 1e-4f)) << "frame " << frame;
        ASSERT_TRUE(
            Near(rotation(), Math::Slerp(q, Math::LookRotation(head - position()), 3 * kDt)))
            << "frame " << frame;
    }
    EXPECT_EQ(rig->motionType, CameraMotion::Battle);
    EXPECT_EQ(calls, 0);
    // 179 frames at 59/60 each leave about 5% of the starting gap, under the 10% allowed.
    EXPECT_LT(Math::Magnitude(position() - goal), Math::Magnitude(before - goal) * 0.1f);
    EXPECT_LT(Math::Angle(rig->transform().forward(), head - position()), 10.0f)
        << "turned toward the head, a little behind the moving camera";

    w.Step();  // 3 seconds
    EXPECT_EQ(rig->motionType, CameraMotion::Normal);
    EXPECT_EQ(calls, 1);
    player->_jumpState = JumpingState::None;
    const Vector3 leaving = position();
    w.Step();
    // The distance is read after the step because the joystick is still held and widens it in that
    // same frame. The position must use the updated value: a change of up to 0.25 moves the
    // expected point by 0.0125, more than the tolerance.
    EXPECT_TRUE(Near(position(), Eased(leaving, followGoal(rig->currOffset()), 3 * kDt), 1e-3f))
        << "follow motion again";
    w.Step(600);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Near(rotation(), Math::Euler(kStartAngles)));
}

TEST_F(CamRigTest, OverlappingBattleViewsEachEndOnTheirOwn) {
    w.Step();
    std::vector<int> ended;
    rig->ActivateBattleMotion([&] { ended.push_back(1); }, 3);
    w.Step(60);
    // A second call while the first view runs starts its own timer and keeps its own end action;
    // it neither replaces nor restarts the first.
    rig->ActivateBattleMotion([&] { ended.push_back(2); }, 3);
    w.Step(119);  // 2.98 s after the first
    EXPECT_EQ(rig->motionType, CameraMotion::Battle);
    EXPECT_TRUE(ended.empty());
    w.Step();  // 3 s after the first: it ends the view, the second does not extend it
    EXPECT_EQ(rig->motionType, CameraMotion::Normal);
    EXPECT_EQ(ended, (std::vector<int>{1}));
    // Frame 239 counted from the first call is frame 179 of the second, one short of its end.
    w.Step(59);
    EXPECT_EQ(rig->motionType, CameraMotion::Normal);
    EXPECT_EQ(ended, (std::vector<int>{1}));
    w.Step();  // 3 s after the second
    EXPECT_EQ(ended, (std::vector<int>{1, 2}));
    EXPECT_EQ(rig->motionType, CameraMotion::Normal);
    // Runs well past both timers to show that neither action is repeated.
    w.Step(300);
    EXPECT_EQ(ended, (std::vector<int>{1, 2}));
}

TEST_F(CamRigTest, DeactivatingEndsTheViewAtOnceAndTheRoutineStillCallsBackOnTime) {
    w.Step();
    int calls = 0;
    rig->ActivateBattleMotion([&] { ++calls; }, 3);
    w.Step(30);
    rig->DeactivateBattleMotion();
    EXPECT_EQ(rig->motionType, CameraMotion::Normal);
    const Vector3 before = position();
    w.Step();
    EXPECT_TRUE(Near(position(), Eased(before, followGoal(11), 3 * kDt), 1e-4f));
    // 30 + 1 + 148 makes 179 frames since the call, so the next step completes the 3 seconds.
    // Deactivating changes the view but leaves that timer running.
    w.Step(148);
    EXPECT_EQ(calls, 0);
    w.Step();
    EXPECT_EQ(calls, 1);
}

TEST_F(CamRigTest, ABattleViewWithoutAnEndActionStillEnds) {
    w.Step();
    // An empty action has to be skipped rather than called when the time is up; the error count
    // below shows that the end went through quietly.
    rig->ActivateBattleMotion({}, 3);
    w.Step(179);
    EXPECT_EQ(rig->motionType, CameraMotion::Battle);
    w.Step();
    EXPECT_EQ(rig->motionType, CameraMotion::Normal);
    EXPECT_EQ(w.log.Count(LogSink::Level::Error), 0);
}

TEST_F(CamRigTest, AnImpossibleBattleTimeIsReportedAndTheViewEndsNextFrame) {
    w.Step();
    // None of these can be waited out. NaN compares false with any bound, so a plain check for
    // time < 0 would let it through.
    for (const float time :
         {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(time);
        // Cleared per round, so a message from an earlier case cannot satisfy this one.
        w.log.entries.clear();
        int calls = 0;
        rig->ActivateBattleMotion([&] { ++calls; }, time);
        EXPECT_TRUE(w.log.Contains(LogSink::Level::Error, "battle motion of"));
        EXPECT_EQ(rig->motionType, CameraMotion::Battle);
        w.Step();
        EXPECT_EQ(rig->motionType, CameraMotion::Normal);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(CamRigTest, WithoutATargetOrWithAnUnknownMotionTheRigStaysWhereItIs) {
    w.Step();
    rig->transform().SetPosition({1, 2, 3});
    rig->transform().SetEulerAngles({0, 45, 0});
    const Quaternion turned = rotation();
    struct Case {
        LivingPlayer* target;
        CameraMotion motion;
    };
    // The value 7 is cast in to reach the path for a motion the rig does not know; it has a valid
    // target, so the motion alone must stop the rig.
    for (const Case c : {Case{nullptr, CameraMotion::Normal}, Case{nullptr, CameraMotion::Battle},
                         Case{player, static_cast<CameraMotion>(7)}}) {
        SCOPED_TRACE(static_cast<int>(c.motion));
        rig->_target = c.target;
        rig->motionType = c.motion;
        Hold();
        w.Step(30);
        // Compared exactly, because the pose must stay untouched and not merely close. The held
        // joystick must not widen the distance either.
        EXPECT_EQ(position(), (Vector3{1, 2, 3}));
        EXPECT_EQ(rotation(), turned);
        EXPECT_EQ(rig->currOffset(), 11.0f);
        Release();
    }
    // A battle view without a target still ends and calls back.
    rig->_target = nullptr;
    rig->motionType = CameraMotion::Normal;
    int calls = 0;
    rig->ActivateBattleMotion([&] { ++calls; }, 0.5f);
    // 30 frames make up the 0.5 seconds, so the timer does not depend on having a target.
    w.Step(30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(rig->motionType, CameraMotion::Normal);
    EXPECT_EQ(position(), (Vector3{1, 2, 3}));
}

// Counts log entries of any level that contain the fragment; an entry counts once even if the
// fragment occurs in it twice.
int Mentions(const CapturingLogSink& log, const std::string& fragment) {
    int n = 0;
    for (const auto& e : log.entries)
        if (e.text.find(fragment) != std::string::npos) ++n;
    return n;
}

TEST(CamControllerTest, MissingSceneReferencesAreReportedOnceEach) {
    TestWorld bare;
    GameObject& cam = bare.scene.CreateObject("Camera");
    auto& lone = cam.AddComponent<CamController>();
    GameObject& body = bare.scene.CreateObject("Player");
    auto& walker = body.AddComponent<LivingPlayer>();  // no head point
    // Neither `offset` nor `_inputer` is set on this rig, so its first step has both to report.
    lone.Initialize(&walker);
    bare.Step();
    EXPECT_TRUE(bare.log.Contains(LogSink::Level::Warning, "`offset` is zero"));
    EXPECT_TRUE(bare.log.Contains(LogSink::Level::Warning, "`_inputer` is not set"));
    EXPECT_EQ(lone.currOffset(), 11.0f) << "idle distance without a joystick";

    bare.Step(10);
    EXPECT_EQ(Mentions(bare.log, "`_inputer` is not set"), 1);

    lone.ActivateBattleMotion({}, 1);
    // 10 frames stay inside the one-second view, which gives a repeated warning ten chances to
    // appear.
    bare.Step(10);
    EXPECT_TRUE(bare.log.Contains(LogSink::Level::Warning, "no `_headPoint`"));
    EXPECT_EQ(Mentions(bare.log, "no `_headPoint`"), 1) << "once, not every frame";
}

}  // namespace
