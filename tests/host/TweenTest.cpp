/*
 * Drives the tween system through a real scene, one fixed frame at a time, and checks values,
 * frame numbers and callback counts. The fixture makes its scene current and installs a manager as
 * that scene's tween system, which is how the free functions in Tweens find where to put a new
 * tween. Each step of the scene then advances the running tweens. Most tests make a tween, run a
 * counted number of frames and look at the target, at the handle, which turns false once its tween
 * is over, and at a list of callbacks with their frames. The later tests cover killing, destroyed
 * targets, callbacks that alter the set of tweens, and bad input.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "host/math/Color.h"
#include "host/scene/Behaviour.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "host/services/Random.h"
#include "host/tween/Ease.h"
#include "host/tween/TweenManager.h"
#include "host/tween/Tweens.h"
#include "host/ui/ButtonGroup.h"
#include "host/ui/Image.h"

namespace {

// Durations below are read as frames at this step: 0.1 s is 6, 0.3 s is 18, 0.5 s is 30 and 1 s is
// 60.
constexpr float kDt = 1.0f / 60.0f;

// A component with a plain value, for To() tweens bound to an object.
class Holder : public Behaviour {
public:
    float value = 0;
};

// A failure is reported at these lines rather than at the caller, so in looping tests the
// SCOPED_TRACE text tells which case it was.
void ExpectNear(Vector3 actual, Vector3 expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before any tween is made: the functions in Tweens take neither a scene nor a
        // manager and go through the current scene. The fixed seed makes shakes repeatable, and
        // the sink lets a test read the errors that were logged.
        scene.MakeCurrent();
        scene.SetSystem(Scene::Phase::Tweens, &manager);
        Log::SetSink(&log);
        Random::InitState(1234);
    }
    // The sink is a member of the fixture, so the log must let go of it before the fixture is
    // destroyed.
    void TearDown() override { Log::SetSink(nullptr); }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) scene.Step(kDt);
    }
    long long frame() const { return scene.frameCount(); }
    Transform& Make(const std::string& name, Transform* parent = nullptr) {
        return scene.CreateObject(name, parent).transform();
    }
    // Records "tag@frame" when called.
    Callback Note(const std::string& tag) {
        // The tag is copied into the callback, while the frame is read when it is called, so the
        // text shows when the event happened.
        return [this, tag] { events.push_back(tag + "@" + std::to_string(frame())); };
    }

    TweenManager manager;  // before the scene: the scene clears it when it goes
    Scene scene;
    CapturingLogSink log;
    std::vector<std::string> events;
};

// ---- easing ------------------------------------------------------------------------------

TEST(EaseTest, PennerCurvesAtKnownPoints) {
    // The expected values come from the curves' formulas. Out-quart at 0.25 is 1 - 0.75^4 =
    // 0.68359375, and in-out-quad at 0.75 is 1 - 2 * 0.25^2 = 0.875.
    struct Case {
        Ease ease;
        float t, expected;
    };
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.5f, 0.5f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::OutQuart, 0.25f, 0.68359375f},
        {Ease::OutBack, 0.5f, 1.0876975f},  // past 1: the overshoot
        {Ease::OutQuart, -1.0f, 0.0f},
        {Ease::OutBack, 2.0f, 1.0f},  // clamped input
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-6f)
            << "ease " << static_cast<int>(c.ease) << " at " << c.t;
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::OutCubic,
                   Ease::OutQuart, Ease::OutBack}) {
        // Compared exactly, not nearly: even the curve that passes 1 on its way has to land on 1
        // with no rounding left over.
        EXPECT_EQ(Easing::Evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(Easing::Evaluate(e, 1.0f), 1.0f);
    }
}

// ---- end states --------------------------------------------------------------------------

// Each kind on a child of a moved, turned and scaled parent, so that world and local differ.
TEST_F(TweenTest, EveryKindEndsExactlyAtItsEndStateOnTime) {
    struct Case {
        const char* name;
        std::function<Tween(Transform&)> start;
        std::function<void(Transform&)> check;
    };
    // Under the parent built below, this world point is the local point (2.5, -1, 2): doubled it
    // is (5, -2, 4), the quarter turn makes it (4, -2, -5), and adding (1, 2, 3) gives (5, 0, -2).
    // A world tween that wrote its end as a local value would miss by far.
    const Vector3 world{5, 0, -2}, local{1, 1, 1};
    // Kinds that work in world space are checked with a tolerance, since their result passes
    // through the parent's turn and scale. The local kinds must hit their end value exactly.
    const std::vector<Case> cases = {
        {"Move", [&](Transform& t) { return Tweens::Move(t, world, 0.5f); },
         [&](Transform& t) { ExpectNear(t.position(), world); }},
        {"LocalMove", [&](Transform& t) { return Tweens::LocalMove(t, local, 0.5f); },
         [&](Transform& t) { EXPECT_EQ(t.localPosition, local); }},
        {"Jump", [&](Transform& t) { return Tweens::Jump(t, world, 2, 1, 0.5f); },
         [&](Transform& t) { ExpectNear(t.position(), world); }},
        {"LocalJump", [&](Transform& t) { return Tweens::LocalJump(t, local, 2, 1, 0.5f); },
         [&](Transform& t) { EXPECT_EQ(t.localPosition, local); }},
        {"Rotate",
         [](Transform& t) {
             return Tweens::Rotate(t, {0, 45, 0}, 0.5f);
         },
         [](Transform& t) { EXPECT_LT(Math::Angle(t.rotation(), Math::Euler(0, 45, 0)), 0.1f); }},
        {"LocalRotate",
         [](Transform& t) {
             return Tweens::LocalRotate(t, {-90, 30, 0}, 0.5f);
         },
         [](Transform& t) { EXPECT_EQ(t.localRotation, Math::Euler(-90, 30, 0)); }},
        {"Scale",
         [](Transform& t) {
             return Tweens::Scale(t, Vector3{2, 3, 4}, 0.5f);
         },
         [](Transform& t) {
             EXPECT_EQ(t.localScale, (Vector3{2, 3, 4}));
         }},
        {"ShakeScale", [](Transform& t) { return Tweens::ShakeScale(t, 0.5f, 0.3f, 15, 90); },
         [](Transform& t) {
             // A shake has no end value of its own; it must return to the scale the target had at
             // the start, which the loop below sets to 0.5.
             EXPECT_EQ(t.localScale, (Vector3{0.5f, 0.5f, 0.5f}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& parent = Make("parent");
        parent.localPosition = {1, 2, 3};
        parent.localRotation = Math::Euler(0, 90, 0);
        parent.localScale = {2, 2, 2};
        Transform& t = Make(c.name, &parent);
        // The target starts away from zero, turned and scaled, so a tween that did nothing could
        // not pass for a finished one.
        t.localPosition = {0.3f, 0.1f, -0.2f};
        t.localRotation = Math::Euler(10, 20, 30);
        t.localScale = {0.5f, 0.5f, 0.5f};
        Tween tween = c.start(t);
        // An assertion that ends the test, because the frame counts below mean nothing if no tween
        // was made.
        ASSERT_TRUE(tween);
        Run(29);
        EXPECT_TRUE(tween) << "still running one frame before its end";
        Run(1);  // 30 frames of 1/60 s
        EXPECT_FALSE(tween);
        c.check(t);
        Run(5);  // a finished tween leaves its target alone
        c.check(t);
    }
    // The finished tweens must also have left the manager, not just have stopped moving their
    // targets.
    EXPECT_EQ(manager.activeCount(), 0);
}

TEST_F(TweenTest, FloatTweenGoesFromTheGetterValueToTheEnd) {
    float value = 0.1f;
    // The getter and setter are the tween's one link to the value, so value has to outlive it. No
    // target is set, so nothing else ties the tween to an object.
    Tween t = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 0.3f, 1.0f)
                  .SetEase(Ease::Linear);
    value = 0.2f;  // the start is read on the first step, not when the tween is made
    Run(30);
    // Half-way from 0.2 to 0.3 is 0.25. A start taken when the tween was made, 0.1, would give 0.2
    // here.
    EXPECT_NEAR(value, 0.25f, 1e-5f);
    Run(30);
    // Exact, because the last step must give the end value itself and not a sum of small rounding
    // errors.
    EXPECT_EQ(value, 0.3f);
    EXPECT_FALSE(t);
}

TEST_F(TweenTest, EaseShapesTheProgress) {
    Transform& t = Make("t");
    Tweens::LocalMove(t, {1, 0, 0}, 1.0f).SetEase(Ease::OutQuart);
    Run(30);
    // At half time out-quart gives 1 - 0.5^4 = 0.9375, where a linear tween would be at 0.5.
    EXPECT_NEAR(t.localPosition.x, 0.9375f, 1e-4f);
}

TEST_F(TweenTest, RotationTakesTheShortWay) {
    Transform& t = Make("t");
    // From 350 to 10 degrees the short way passes through 0, so the half-way turn is the identity.
    // The long way would be at 180 there.
    t.localRotation = Math::Euler(0, 350, 0);
    Tweens::LocalRotate(t, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    Run(30);  // half-way through a 20 degree turn across north, not 340 degrees the long way
    EXPECT_LT(Math::Angle(t.localRotation, Math::Identity()), 0.2f);
    Run(30);
    EXPECT_EQ(t.localRotation, Math::Euler(0, 10, 0));
}

// ---- jumps -------------------------------------------------------------------------------

TEST_F(TweenTest, JumpArcPeaksAtItsHeightHalfWayAboveTheStraightLine) {
    // The expected height is the straight line's height plus an arc of 3 * 4p(1 - p), where p is
    // the progress within the current hop. One hop at a quarter gives 3 * 0.75 = 2.25 above the
    // line. With two hops the same moment is p = 0.5 of the first, the full 3. For out-quart p is
    // 0.9375, which gives 0.703125.
    struct Case {
        const char* name;
        int jumps;
        Ease ease;
        int frame;
        Vector3 expected;
    };
    // From (0, 0, 0) to (4, 2, 0), height 3, over 1 s.
    const Case cases[] = {
        {"one hop, half-way: line height 1 plus the whole arc", 1, Ease::Linear, 30, {2, 4, 0}},
        {"one hop, a quarter: arc at three quarters", 1, Ease::Linear, 15, {1, 0.5f + 2.25f, 0}},
        {"two hops, a quarter: top of the first", 2, Ease::Linear, 15, {1, 0.5f + 3, 0}},
        {"two hops, half-way: on the line between hops", 2, Ease::Linear, 30, {2, 1, 0}},
        // The ease drives the whole jump: at 0.5 out-quart gives 0.9375 of the way.
        {"out-quart, half-way", 1, Ease::OutQuart, 30, {3.75f, 1.875f + 0.703125f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& t = Make(c.name);
        Tween jump = Tweens::LocalJump(t, {4, 2, 0}, 3, c.jumps, 1.0f).SetEase(c.ease);
        Run(c.frame);
        ExpectNear(t.localPosition, c.expected, 1e-3f);
        // The cases end at frame 15 or 30 of 60, so each jump is stopped here rather than left
        // running through the cases after it.
        jump.Kill();
    }
}

// The flying icon's way of following a moving destination: after each step of a world jump,
// add how far the destination has moved since the jump began.
TEST_F(TweenTest, PerStepCallbackRunsAfterTheMoveSoAJumpCanFollowAMovingTarget) {
    Transform& icon = Make("icon");
    Transform& destination = Make("destination");
    destination.localPosition = {6, 0, 0};
    // Taken once, before the flight. It serves both as the jump's fixed end and as the zero point
    // for how far the destination has moved.
    const Vector3 start = destination.position();
    Tweens::Jump(icon, start, 2, 1, 1.0f).SetEase(Ease::Linear).OnUpdate([&] {
        // Works because each jump step writes a position worked out from its own path, wiping the
        // correction of the frame before. If steps added to the current position, the corrections
        // would pile up.
        icon.SetPosition(icon.position() + destination.position() - start);
    });
    for (int i = 0; i < 60; ++i) {
        // Moved before the step, so the callback sees this frame's destination. On the last frame
        // the jump writes x = 6 and the callback adds the 2 units travelled, giving 8.
        destination.localPosition.x += 2.0f / 60;  // moves 2 units along x during the flight
        Run(1);
    }
    ExpectNear(icon.position(), {8, 0, 0});
}

// ---- shakes ------------------------------------------------------------------------------

TEST_F(TweenTest, ScaleShakeStaysWithinItsStrengthAndEndsExactlyWhereItStarted) {
    // The start and the strength differ between axes, so a shake that mixed them up would break
    // the limits below.
    const Vector3 startScale{1.5f, 1, 0.5f}, strength{0.25f, 0.02f, 0.25f};
    auto shake = [&] {
        // Seeding again before each shake, ahead of anything that draws a random number, is what
        // lets the two runs be compared frame by frame.
        Random::InitState(99);
        Transform& t = Make("depot");
        t.localScale = startScale;
        Tweens::ShakeScale(t, 0.3f, strength, 15, 90, true);
        std::vector<Vector3> path;
        // Eighteen frames are the whole 0.3 s, so the last entry is the resting scale, checked
        // exactly after the loop.
        for (int i = 0; i < 18; ++i) {
            Run(1);
            path.push_back(t.localScale);
        }
        EXPECT_EQ(t.localScale, startScale);
        return path;
    };
    const std::vector<Vector3> path = shake();
    float widest = 0;
    for (const Vector3& s : path) {
        const Vector3 d = glm::abs(s - startScale);
        EXPECT_LE(d.x, strength.x + 1e-6f);
        EXPECT_LE(d.y, strength.y + 1e-6f);
        EXPECT_LE(d.z, strength.z + 1e-6f);
        // The y axis is left out because its strength of 0.02 could never reach the 0.05 asked for
        // below.
        widest = std::max({widest, d.x, d.z});
    }
    EXPECT_GT(widest, 0.05f) << "it shook";
    EXPECT_EQ(shake(), path) << "the same seed shakes the same way";
}

TEST_F(TweenTest, ScaleShakeFadesOut) {
    Transform& t = Make("t");
    Tweens::ShakeScale(t, 0.3f, 0.2f, 15, 90, true);
    float early = 0, late = 0;
    // Stops at 17 because frame 18 is the end, where the offset is zero anyway. The first 8 frames
    // count as early and frames 15 to 17 as late; those between are not judged.
    for (int i = 1; i <= 17; ++i) {
        Run(1);
        // The length over three axes, so it can be larger than the strength of a single one.
        const float offset = Math::Magnitude(t.localScale - Vector3{1, 1, 1});
        if (i <= 8) early = std::max(early, offset);
        if (i >= 15) late = std::max(late, offset);
    }
    EXPECT_GT(early, 0.1f);
    EXPECT_LT(late, 0.05f);
}

// ---- sequences ---------------------------------------------------------------------------

TEST_F(TweenTest, WobbleSequenceShakesThenScalesBackFromWhereTheShakeEnded) {
    Transform& t = Make("building");
    t.localScale = {2, 2, 2};
    // Chained children play one after the other, each keeping its own ease and completion
    // callback, while the callback set last belongs to the sequence.
    Sequence wobble = Tweens::NewSequence();
    wobble.Append(Tweens::Scale(t, 3.0f, 0.3f).SetEase(Ease::Linear).OnComplete(Note("grow")))
        .Append(Tweens::Scale(t, 1.0f, 0.3f).SetEase(Ease::Linear).OnComplete(Note("shrink")))
        .OnComplete(Note("wobble"));
    EXPECT_FLOAT_EQ(wobble.duration(), 0.6f);
    Run(27);  // half-way through the second: from 3, where the first ended, toward 1
    // Frame 27 is 0.45 s, half-way through the second child, so 3 toward 1 gives 2. Had that child
    // read its start when it was made, at scale 2, the value would be 1.5.
    EXPECT_NEAR(t.localScale.x, 2.0f, 1e-4f);
    Run(9);
    EXPECT_EQ(t.localScale, (Vector3{1, 1, 1}));
    // When the last child and the sequence end on the same frame, the child reports first.
    EXPECT_EQ(events, (std::vector<std::string>{"grow@18", "shrink@36", "wobble@36"}));
    EXPECT_FALSE(wobble);
}

TEST_F(TweenTest, SequenceTimelineWithJoinIntervalCallbackAndInsert) {
    Transform& a = Make("a");
    Transform& b = Make("b");
    // The timeline in seconds: A from 0 to 0.2 and B from 0 to 0.1, a gap until 0.3, the callback
    // at 0.3, C from 0.3 to 0.5, and D from 0.25 to 0.3. Times 60, these ends are the frames
    // expected below.
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::LocalMove(a, {1, 0, 0}, 0.2f).OnComplete(Note("A")))
        .Join(Tweens::LocalMove(b, {1, 0, 0}, 0.1f).OnComplete(Note("B")))  // alongside A
        .AppendInterval(0.1f)
        .AppendCallback(Note("call"))
        .Append(Tweens::LocalMove(a, {2, 0, 0}, 0.2f).OnComplete(Note("C")))
        .Insert(0.25f, Tweens::LocalMove(b, {3, 0, 0}, 0.05f).OnComplete(Note("D")))
        .OnComplete(Note("S"));
    // The joined and inserted tweens add nothing, since both end before the chain does: 0.2 + 0.1
    // + 0.2 = 0.5.
    EXPECT_FLOAT_EQ(s.duration(), 0.5f);
    EXPECT_EQ(manager.activeCount(), 1) << "the children run inside the sequence";
    Run(40);
    // D and the callback share frame 18, and D, which was already running, reports before the
    // callback, although it was added to the sequence later.
    EXPECT_EQ(events, (std::vector<std::string>{"B@6", "A@12", "D@18", "call@18", "C@30", "S@30"}));
    EXPECT_EQ(a.localPosition, (Vector3{2, 0, 0}));
    EXPECT_EQ(b.localPosition, (Vector3{3, 0, 0}));
}

// ---- fades -------------------------------------------------------------------------------

TEST_F(TweenTest, FadesTakeAWidgetsAlphaToItsEndAndKeepItsColour) {
    GameObject& screen = scene.CreateObject("screen");
    Image& image = screen.AddComponent<Image>();
    // Three different colour parts, so that a fade touching anything but the alpha would show.
    image.color = {0.2f, 0.3f, 0.4f, 1};
    ButtonGroup& group = screen.AddComponent<ButtonGroup>();
    Tween fadeImage = Tweens::Fade(image, 0, 0.1f).SetEase(Ease::Linear);
    Tween fadeGroup = Tweens::Fade(group, 0.6f, 0.2f).SetEase(Ease::Linear);
    // Three frames are half of the image's 0.1 s but a quarter of the group's 0.2 s: the alphas
    // are 0.5 on the way from 1 to 0, and 0.9 on the way from 1 to 0.6.
    Run(3);
    EXPECT_NEAR(image.color.a, 0.5f, 1e-4f);
    EXPECT_NEAR(group.alpha, 0.9f, 1e-4f);
    Run(3);
    EXPECT_EQ(image.color, (Color{0.2f, 0.3f, 0.4f, 0}));
    EXPECT_FALSE(fadeImage);
    EXPECT_TRUE(Tweens::IsTweening(group));
    // Kill returns how many tweens it ended. With true it also takes the value to its end, so the
    // alpha is 0.6 although just half of the time has passed.
    EXPECT_EQ(Tweens::Kill(group, true), 1);
    EXPECT_EQ(group.alpha, 0.6f);
}

// ---- callbacks, delays -------------------------------------------------------------------

TEST_F(TweenTest, PerStepCallbackEveryFrameAndCompletionOnce) {
    Transform& t = Make("t");
    int steps = 0, completions = 0;
    Tween move = Tweens::Move(t, {1, 0, 0}, 1.0f).OnUpdate([&] { ++steps; }).OnComplete([&] {
        ++completions;
    });
    // One frame short of the end: there has been a step callback for each frame but no completion
    // yet.
    Run(59);
    EXPECT_EQ(steps, 59);
    EXPECT_EQ(completions, 0);
    // This goes 30 frames past the end, yet adds just the one step that finishes the tween.
    Run(31);
    EXPECT_EQ(steps, 60);
    EXPECT_EQ(completions, 1);
    move.Kill(true);  // a finished tween cannot complete again
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
    Transform& t = Make("t");
    // The end equals the place where the target stands now. A start read at this point would keep
    // x at 0 throughout, so the value of 2 checked later proves that it was read after the delay.
    Tweens::LocalMove(t, {0, 0, 0}, 0.5f)
        .SetEase(Ease::Linear)
        .SetDelay(0.5f)
        .OnComplete(Note("move"));
    Tweens::DelayedCall(0.25f, Note("call"));
    Run(10);
    t.localPosition = {4, 0, 0};  // moved by someone else while the tween waits
    Run(35);                      // 0.75 s: half-way from (4, 0, 0)
    EXPECT_NEAR(t.localPosition.x, 2.0f, 0.1f);
    Run(20);
    // Delay and duration add up: 30 frames of waiting and 30 of moving put the completion on frame
    // 60.
    EXPECT_EQ(events, (std::vector<std::string>{"call@15", "move@60"}));
}

// ---- kills -------------------------------------------------------------------------------

TEST_F(TweenTest, KillWithOrWithoutCompleting) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "completing" : "not completing");
        events.clear();
        Transform& t = Make("t");
        int steps = 0;
        Tween move = Tweens::LocalMove(t, {1, 0, 0}, 1.0f)
                         .SetEase(Ease::Linear)
                         .OnUpdate([&] { ++steps; })
                         .OnComplete(Note("done"));
        Run(30);
        // Called between steps, so a completing kill runs its callbacks at once, on the frame
        // already reached.
        move.Kill(complete);
        EXPECT_FALSE(move);
        if (complete) {
            EXPECT_EQ(t.localPosition.x, 1.0f);
            EXPECT_EQ(events, (std::vector<std::string>{"done@" + std::to_string(frame())}));
        } else {
            EXPECT_NEAR(t.localPosition.x, 0.5f, 1e-4f);
            EXPECT_TRUE(events.empty());
        }
        // Completing counts as one last step and calls the step callback once more, 30 + 1. A
        // plain kill adds nothing.
        EXPECT_EQ(steps, complete ? 31 : 30);
        const Vector3 after = t.localPosition;
        // Forty frames go beyond the original end at 60, so a tween that had stayed in the manager
        // would have moved the target or reported by now.
        Run(40);
        EXPECT_EQ(t.localPosition, after);
        EXPECT_EQ(events.size(), complete ? 1u : 0u);
    }
}

TEST_F(TweenTest, WobbleKilledWithCompletionJumpsToTheEndAndANewOneStarts) {
    Transform& t = Make("market");
    // Builds a new sequence on each call, since one that was killed or has finished cannot be
    // played again.
    auto wobble = [&] {
        Sequence s = Tweens::NewSequence();
        s.Append(Tweens::ShakeScale(t, 0.3f, 0.2f, 15, 90, true))
            .Append(Tweens::Scale(t, 1.0f, 0.3f))
            .OnComplete(Note("wobble"));
        return s;
    };
    Sequence first = wobble();
    Run(10);
    EXPECT_NE(t.localScale, (Vector3{1, 1, 1})) << "mid-shake";
    // Completion has to carry the sequence through the rest of the shake and also through the
    // child that has not started yet. The sequence's callback runs once, on the current frame.
    first.Kill(true);
    EXPECT_EQ(t.localScale, (Vector3{1, 1, 1}));
    EXPECT_EQ(events, (std::vector<std::string>{"wobble@10"}));
    Sequence second = wobble();
    // The second starts at frame 10 and lasts 0.6 s, 36 frames, hence the completion at 46.
    Run(36);
    EXPECT_EQ(t.localScale, (Vector3{1, 1, 1}));
    EXPECT_EQ(events, (std::vector<std::string>{"wobble@10", "wobble@46"}));
}

TEST_F(TweenTest, KillingATargetsTweensLeavesOthersRunning) {
    Transform& arrow = Make("arrow");
    Transform& other = Make("other");
    Holder& holder = arrow.gameObject().AddComponent<Holder>();
    Tweens::Move(arrow, {1, 0, 0}, 1.0f).OnComplete(Note("move"));
    Tweens::Rotate(arrow, {0, 90, 0}, 1.0f).OnComplete(Note("rotate"));
    Sequence s = Tweens::NewSequence();
    // Its first child scales the other object and is the one playing at frame 10. The sequence
    // still counts as a tween of the arrow, because a later child has the arrow as its target.
    s.Append(Tweens::Scale(other, 2.0f, 0.5f)).Append(Tweens::Scale(arrow, 2.0f, 0.5f));
    Tween otherMove = Tweens::Move(other, {0, 0, 5}, 1.0f);
    // To() sees just two callables, so SetTarget is what lets a kill by object find this tween.
    Tweens::To([&] { return holder.value; }, [&](float v) { holder.value = v; }, 1, 1.0f)
        .SetTarget(holder)
        .OnComplete(Note("value"));
    Run(10);
    EXPECT_TRUE(Tweens::IsTweening(arrow));
    EXPECT_EQ(Tweens::Kill(arrow), 3) << "move, rotate and the sequence that scales it";
    EXPECT_FALSE(Tweens::IsTweening(arrow));
    EXPECT_TRUE(otherMove);
    EXPECT_FALSE(s);
    // The holder sits on the same game object as the arrow's transform but is a target in its own
    // right, so the kill above has passed it by.
    EXPECT_TRUE(Tweens::IsTweening(holder));
    // Killing by game object reaches the tweens of its components. The transform's are already
    // gone, so one is left, and completing it sets the value to 1.
    EXPECT_EQ(Tweens::Kill(arrow.gameObject(), true), 1) << "the value tween on its component";
    EXPECT_EQ(holder.value, 1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"value@10"}));
    Run(60);
    // The other object's move was never part of a kill and reaches its end, which leaves nothing
    // for the last call to find.
    ExpectNear(other.position(), {0, 0, 5});
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(Tweens::KillAll(), 0);
}

TEST_F(TweenTest, KillAllWithoutCompletingStopsEverything) {
    Transform& t = Make("t");
    Tweens::Move(t, {1, 0, 0}, 1.0f).OnComplete(Note("move"));
    Tweens::NewSequence().Append(Tweens::Scale(t, 2.0f, 1.0f)).OnComplete(Note("seq"));
    Tweens::DelayedCall(0.5f, Note("call"));
    Run(5);
    // The sequence counts once, whatever it holds: a move, a sequence and a delayed call make 3.
    EXPECT_EQ(Tweens::KillAll(false), 3);
    EXPECT_EQ(Tweens::activeCount(), 0);
    // Long enough to pass the end of each of the three, so a surviving callback would have been
    // recorded.
    Run(70);
    EXPECT_TRUE(events.empty());
}

TEST_F(TweenTest, DestroyedTargetsTweensAreDroppedSilently) {
    Transform& t = Make("icon");
    int steps = 0;
    Tween move =
        Tweens::Move(t, {1, 0, 0}, 1.0f).OnUpdate([&] { ++steps; }).OnComplete(Note("move"));
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::Scale(t, 2.0f, 1.0f)).OnComplete(Note("seq"));
    Run(10);
    scene.Destroy(t.gameObject());  // gone at the end of this frame
    Run(1);
    // Destruction waits for the end of the frame, so the tween still takes that frame's step: 10 +
    // 1. From then on t refers to freed memory and is not used again.
    EXPECT_EQ(steps, 11);
    EXPECT_FALSE(move);
    EXPECT_FALSE(s);
    move.Kill(true);  // the target's memory is gone: nothing may touch it
    // Asking for completion must find nothing either; completing would write to the destroyed
    // transform.
    EXPECT_EQ(Tweens::KillAll(true), 0);
    Run(60);
    EXPECT_EQ(steps, 11);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(manager.activeCount(), 0);
}

TEST_F(TweenTest, SceneReloadDropsEveryTween) {
    int completions = 0;
    // The build function makes the tween along with its object, so a reload, which runs it again,
    // makes a new one.
    scene.Load([&](Scene& s) {
        Transform& t = s.CreateObject("t").transform();
        Tweens::Move(t, {1, 0, 0}, 0.5f).OnComplete([&] { ++completions; });
    });
    Run(5);
    scene.RequestReload();
    Run(1);  // the reload builds a fresh tween
    // One, not two: the first tween went with the old scene. Forty more frames cover the new one's
    // full 30 and would also have let the old one finish and raise the count to 2.
    EXPECT_EQ(manager.activeCount(), 1);
    Run(40);
    EXPECT_EQ(completions, 1) << "only the rebuilt scene's tween";
}

// ---- callbacks that change the tween set -------------------------------------------------

TEST_F(TweenTest, CompletionMayStartATweenThatBeginsNextFrame) {
    Transform& t = Make("t");
    int secondSteps = 0;
    // The completion adds to the set of tweens while the manager is stepping through it, so the
    // new one must neither upset that pass nor take part in it.
    Tweens::LocalMove(t, {1, 0, 0}, 0.1f).OnComplete([&] {
        Tweens::LocalMove(t, {1, 5, 0}, 0.1f)
            .OnUpdate([&] { ++secondSteps; })
            .OnComplete(Note("second"));
    });
    Run(6);
    EXPECT_EQ(t.localPosition, (Vector3{1, 0, 0}));
    // Still zero although the second tween was made during the sixth frame. Starting on the
    // seventh, it ends on frame 12.
    EXPECT_EQ(secondSteps, 0);
    Run(6);
    EXPECT_EQ(t.localPosition, (Vector3{1, 5, 0}));
    EXPECT_EQ(events, (std::vector<std::string>{"second@12"}));
}

TEST_F(TweenTest, PerStepCallbackMayCompleteItselfOrKillOthers) {
    Transform& t = Make("t");
    Transform& other = Make("other");
    int steps = 0;
    // Both handles are declared ahead of the tweens because the callbacks capture them by
    // reference. They are filled before the first step, so the callback never meets an unset one.
    Tween self;
    Tween victim;
    self = Tweens::LocalMove(t, {1, 0, 0}, 1.0f)
               .OnUpdate([&] {
                   ++steps;
                   // The completing kill calls this function once more from inside itself. By then
                   // steps is 6, so the equality test keeps it from killing again without end.
                   if (steps == 5) {
                       victim.Kill();    // later in the list: never steps again
                       self.Kill(true);  // the running tween, from inside itself
                   }
               })
               .OnComplete([&] {
                   events.push_back("self@" + std::to_string(frame()));
                   Tweens::KillAll(true);  // re-entrant: finds only the victim gone
               });
    // Made second, so it stands behind the other tween in the list and is killed on frame 5 before
    // its turn comes.
    victim = Tweens::LocalMove(other, {0, 9, 0}, 1.0f).OnComplete(Note("victim"));
    Run(5);
    const Vector3 victimAt = other.localPosition;
    // Runs past the victim's original end, so its unchanged position and missing event show that
    // it did not come back.
    Run(60);
    EXPECT_EQ(t.localPosition, (Vector3{1, 0, 0}));
    EXPECT_EQ(steps, 6) << "five steps and the completing one";
    EXPECT_EQ(events, (std::vector<std::string>{"self@5"}));
    EXPECT_EQ(other.localPosition, victimAt);
    EXPECT_FALSE(victim);
}

TEST_F(TweenTest, CompletionCallbackMayKillTheTweensOfItsOwnTarget) {
    // The flying icon's landing: the rotation tween's completion kills every tween on the
    // icon, the completing one included, and the landing runs once.
    Transform& icon = Make("icon");
    // The rotation lasts 30 frames and the jump 60, so the landing cuts the jump off half-way
    // through its time.
    int landings = 0;
    Tween jump = Tweens::Jump(icon, {0, 0, 4}, 1, 1, 1.0f);
    Tweens::Rotate(icon, {-90, 30, 0}, 0.5f).OnComplete([&] {
        ++landings;
        // The rotation no longer counts as running when its own completion is called. This keeps
        // the kill from completing it a second time.
        EXPECT_EQ(Tweens::Kill(icon), 1) << "the jump; the rotation has finished";
    });
    Run(70);
    EXPECT_EQ(landings, 1);
    EXPECT_FALSE(jump);
    EXPECT_LT(icon.position().z, 3.9f) << "stopped mid-flight";
    EXPECT_EQ(manager.activeCount(), 0);
}

TEST_F(TweenTest, ChildCallbackMayKillItsSequence) {
    Transform& t = Make("t");
    Sequence s = Tweens::NewSequence();
    // The child's callback uses the sequence's handle by reference, and the kill comes while the
    // sequence is in the middle of stepping its children. It must then stop without going on to
    // the next child.
    s.Append(Tweens::LocalMove(t, {1, 0, 0}, 0.1f).OnComplete([&] { s.Kill(); }))
        .Append(Tweens::LocalMove(t, {2, 0, 0}, 0.1f).OnComplete(Note("second")))
        .OnComplete(Note("seq"));
    Run(20);
    EXPECT_EQ(t.localPosition, (Vector3{1, 0, 0}));
    // Neither the second child nor the sequence reports: killed without completing, the sequence
    // calls nothing more.
    EXPECT_TRUE(events.empty());
}

// ---- bad input ---------------------------------------------------------------------------

TEST_F(TweenTest, BadInputIsReportedAndNothingBreaks) {
    Transform& t = Make("t");
    // A negative duration is reported when the tween is made. The tween is still created and
    // behaves as if it had no length, reaching its end on the first step.
    Tween negative = Tweens::LocalMove(t, {1, 0, 0}, -1.0f);
    EXPECT_TRUE(log.Contains(LogSink::Level::Error, "Tweens::LocalMove: duration -1"));
    Run(1);
    EXPECT_EQ(t.localPosition, (Vector3{1, 0, 0})) << "ends on its first step";

    Tweens::LocalJump(t, {0, 0, 0}, 1, 0, 1.0f);
    EXPECT_TRUE(log.Contains(LogSink::Level::Error, "numJumps 0 is below 1"));

    Sequence running = Tweens::NewSequence();
    running.Append(Tweens::Scale(t, 2.0f, 1.0f));
    // One step is enough to start the sequence. After that its timeline is fixed, so the Append
    // below is refused and the duration stays at 1.
    Run(1);
    running.Append(Tweens::Scale(t, 1.0f, 1.0f));
    EXPECT_TRUE(log.Contains(LogSink::Level::Error, "Sequence.Append: the sequence is already"));
    EXPECT_FLOAT_EQ(running.duration(), 1.0f);

    Sequence other = Tweens::NewSequence();
    // This handle's tween finished on the first step above, so there is nothing left to add.
    other.Append(negative);
    EXPECT_TRUE(log.Contains(LogSink::Level::Error, "Sequence.Append: the tween is gone"));
    // Refused because it is already playing; taking it in would have two owners advancing the same
    // tween.
    other.Append(running);
    EXPECT_TRUE(log.Contains(LogSink::Level::Error, "has already started or is inside"));
    other.Append(other);
    EXPECT_TRUE(log.Contains(LogSink::Level::Error, "cannot contain itself"));

    scene.SetSystem(Scene::Phase::Tweens, nullptr);
    // Without a manager the call gives back an empty handle. Chaining SetEase onto it does
    // nothing, so callers may write the usual chain without checking first.
    EXPECT_FALSE(Tweens::Move(t, {1, 1, 1}, 1.0f).SetEase(Ease::Linear));
    EXPECT_TRUE(log.Contains(LogSink::Level::Error,
                             "Tweens::Move: the current scene has no "
                             "tween manager"));
}

}  // namespace
