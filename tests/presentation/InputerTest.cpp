/*
 * Takes Inputer through the life of a touch: press, drag, release, switching on and off, and the
 * loss of the character it steers. InputerTest covers Initialize alone; JoystickTest sends touches
 * through the EventSystem to a touch area and measures how far the player really walks; the
 * InputerLossTest cases cover a character that is destroyed or missing. A drag is measured from
 * the touch-down point and gives both a unit direction for the player and a knob offset limited by
 * maxMagnitude. Tests that send events step the world before they read the direction or the
 * movement.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "entities/LivingPlayer.h"
#include "flow/GameManager.h"
#include "flow/Level.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasScaler.h"
#include "host/ui/EventSystem.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Screen.h"
#include "presentation/Inputer.h"
#include "support/GameScene.h"
#include "support/PropScene.h"
#include "support/TestWorld.h"

namespace {

bool Near2(Vector2 a, Vector2 b, float eps = 1e-3f) { return glm::length(a - b) <= eps; }

class InputerTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = Log::SetSink(&log);
        // Set before the scaler is built. Width and height give the same ratio, 1600 / 800 = 1200
        // / 600 = 2, so the factor does not depend on how the two are weighed.
        Screen::SetResolution(1600, 1200);
        scene.Load([this](Scene& s) {
            scaler = &s.CreateObject("Canvas").AddComponent<CanvasScaler>();
            scaler->referenceResolution = {800, 600};  // a factor of 2 on this screen
            inputer = &s.CreateObject("Joystick").AddComponent<Inputer>();
            inputer->_scaler = scaler;
            player = &s.CreateObject("Player").AddComponent<LivingPlayer>();
        });
    }
    void TearDown() override {
        // The resolution is shared by the whole process and would otherwise carry over into the
        // next test.
        Screen::Reset();
        Log::SetSink(previous_);
    }

    CapturingLogSink log;
    Scene scene;
    CanvasScaler* scaler = nullptr;
    Inputer* inputer = nullptr;
    LivingPlayer* player = nullptr;

private:
    LogSink* previous_ = nullptr;
};

TEST_F(InputerTest, InitializeTakesTheCharacterSwitchesOnAndScalesTheKnobRangeOnEveryCall) {
    EXPECT_FALSE(inputer->on);
    EXPECT_EQ(inputer->maxMagnitude, 10.0f);
    inputer->Initialize(player);
    EXPECT_TRUE(inputer->on);
    EXPECT_EQ(inputer->_player, player);
    EXPECT_EQ(inputer->maxMagnitude, 20.0f);
    // Initialize multiplies maxMagnitude in place, so the range goes 10, 20, 40. Code that wants
    // the scaled range must call it once per Inputer.
    inputer->Initialize(player);
    EXPECT_EQ(inputer->maxMagnitude, 40.0f) << "the factor is applied again";
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(InputerTest, WithoutACanvasScalerTheRangeStaysAndTheGapIsReported) {
    // Only the scaling depends on the scaler; the joystick is still switched on with its unscaled
    // range.
    inputer->_scaler = nullptr;
    inputer->Initialize(player);
    EXPECT_TRUE(inputer->on);
    EXPECT_EQ(inputer->maxMagnitude, 10.0f);
    EXPECT_TRUE(log.Contains(LogSink::Level::Error, "`_scaler` is not set"));
}

// A touch area over the lower half of a 1600 x 1200 screen, on a display canvas scaled
// by `factor`; the joystick graphic (base and knob) on an unscaled overlay canvas above it;
// a player with an agent on a walkers' mesh. Touches go through the engine's EventSystem.
class JoystickTest : public ::testing::Test {
protected:
    // A factor of 1 keeps maxMagnitude at 10, so the expected knob offsets are plain pixels.
    void SetUp() override { Build(1); }
    void TearDown() override { Screen::Reset(); }

    // The order matters: the scaler is wired up and the player's agent has had its first step
    // before Initialize, which reads the scaler and takes the player.
    void Build(float factor) {
        Screen::SetResolution(1600, 1200);
        GameObject& hud = w.scene.CreateObject("Canvas");
        hud.AddComponent<Canvas>();
        scaler = &hud.AddComponent<CanvasScaler>();
        // Dividing the screen by `factor` makes the scaler arrive at that factor: 2 gives a
        // reference of 800 x 600.
        scaler->referenceResolution = {1600 / factor, 1200 / factor};
        GameObject& area = w.scene.CreateObject("TouchArea", &hud.transform());
        auto& rect = area.AddComponent<RectTransform>();
        // Anchored from (0, 0) to (1, 0.5) with no extra size, the area covers x 0 to 1600 and y 0
        // to 600. A press at y 900 therefore misses it.
        rect.anchorMin = {0, 0};
        rect.anchorMax = {1, 0.5f};
        rect.sizeDelta = {0, 0};
        inputer = &area.AddComponent<Inputer>();
        inputer->_scaler = scaler;

        // This canvas has no scaler, so one local unit of the knob is one screen pixel and can be
        // compared with the finger's offset directly.
        GameObject& overlay = w.scene.CreateObject("Overlay");
        overlay.AddComponent<Canvas>().sortingOrder = 1;
        GameObject& graphic = w.scene.CreateObject("Joystick", &overlay.transform());
        graphic.AddComponent<RectTransform>();
        GameObject& knob = w.scene.CreateObject("Knob", &graphic.transform());
        inputer->_handle = &knob.AddComponent<RectTransform>();
        inputer->_fullJoystick = &graphic.transform();
        // Hidden at the start, so that shown() can only become true through a touch.
        graphic.SetActive(false);

        GameObject& body = w.scene.CreateObject("Player");
        PropScene::AddAgent(body, kSpeed);
        player = &body.AddComponent<LivingPlayer>();
        // This player is made by hand and not by a pool, so its creation callback is called here,
        // before the object is switched on.
        player->OnInstanceCreated();
        body.SetActive(true);
        w.Step();  // the agent joins the crowd
        inputer->Initialize(player);
    }

    EventSystem& events() { return w.systems.events(); }
    bool shown() const { return inputer->_fullJoystick->gameObject().activeSelf(); }
    Vector3 knob() const { return inputer->_handle->transform().localPosition; }
    // The ground-plane step the player made over one frame.
    Vector2 StepMove() {
        // Each call advances the world by one frame, so it also serves as the step a test needs
        // after an event. World height is dropped, and the result's y is world z.
        const Vector3 before = player->transform().position();
        w.Step();
        const Vector3 d = player->transform().position() - before;
        return {d.x, d.z};
    }
    static bool Near(Vector2 a, Vector2 b, float eps = 1e-3f) { return Near2(a, b, eps); }
    static bool Near(Vector3 a, Vector3 b) { return Math::Magnitude(a - b) <= 1e-4f; }

    static constexpr float kSpeed = 3;
    static constexpr float kStride = kSpeed * TestWorld::kDt;  // one frame at full speed
    PropScene w;
    CanvasScaler* scaler = nullptr;
    Inputer* inputer = nullptr;
    LivingPlayer* player = nullptr;
};

TEST_F(JoystickTest, ADragSteersWithAUnitDirectionWhileTheKnobStopsAtItsRange) {
    events().PointerDown({500, 300});
    w.Step();
    ASSERT_TRUE(inputer->active());
    EXPECT_TRUE(shown());
    EXPECT_EQ(inputer->_fullJoystick->position(), (Vector3{500, 300, 0}));
    EXPECT_EQ(inputer->lastPos(), (Vector3{500, 300, 0}));

    // The offset is (500, 500) - (500, 300) = (0, 200). Normalized it steers as (0, 1), and cut to
    // length 10 it places the knob.
    events().PointerMove({500, 500});
    const Vector2 step = StepMove();
    EXPECT_EQ(inputer->currPos(), (Vector3{500, 500, 0}));
    EXPECT_EQ(inputer->direction(), (Vector2{0, 1}));
    EXPECT_TRUE(Near(knob(), Vector3{0, 10, 0})) << "(0, 200) shortened to maxMagnitude";
    EXPECT_TRUE(Near(step, {0, kStride})) << "up the screen is +z, at full speed";

    // A short drag moves the knob only as far as the finger, and never the speed.
    events().PointerMove({503, 296});
    const Vector2 slight = StepMove();
    // (503, 296) - (500, 300) = (3, -4) has length 5, below the range of 10, so the knob takes it
    // whole. The direction is divided by 5 all the same, giving (0.6, -0.8) at full speed.
    EXPECT_TRUE(Near(knob(), Vector3{3, -4, 0}));
    EXPECT_TRUE(Near(inputer->direction(), {0.6f, -0.8f}, 1e-6f));
    EXPECT_TRUE(Near(slight, Vector2{0.6f, -0.8f} * kStride));
}

// The same display at twice the scale: maxMagnitude 10 becomes 20 pixels.
class ScaledJoystickTest : public JoystickTest {
protected:
    void SetUp() override { Build(2); }
};

TEST_F(ScaledJoystickTest, TheKnobNeverMovesFurtherThanTheScaledRange) {
    EXPECT_EQ(inputer->maxMagnitude, 20.0f);
    events().PointerDown({800, 300});
    w.Step();
    // From (800, 300) the offsets are (700, 0), (0, -300), (-40, 40), (12, 16) and (-800, 299).
    // The fourth is exactly 20 long and so sits right on the limit; the others lie beyond it and
    // are shortened.
    for (const Vector2 to : {Vector2{1500, 300}, Vector2{800, 0}, Vector2{760, 340},
                             Vector2{812, 316}, Vector2{0, 599}}) {
        events().PointerMove(to);
        w.Step();
        const Vector3 finger = Vector3{to, 0} - Vector3{800, 300, 0};
        SCOPED_TRACE(glm::length(finger));
        EXPECT_LE(Math::Magnitude(knob()), 20.0f + 1e-4f);
        EXPECT_TRUE(Near(knob(), Math::ClampMagnitude(finger, 20)));
    }
}

TEST_F(JoystickTest, AFirstTouchThatHasNotMovedSendsTheZeroDirectionEveryFrame) {
    // With no move the offset is zero and has no direction, so direction() keeps its starting
    // value of (0, 0) and the player stays put although the touch is active.
    events().PointerDown({400, 200});
    for (int frame = 0; frame < 10; ++frame) {
        const Vector2 step = StepMove();
        ASSERT_TRUE(inputer->active());
        ASSERT_EQ(inputer->direction(), (Vector2{0, 0}));
        ASSERT_EQ(step, (Vector2{0, 0}));
    }
    EXPECT_TRUE(shown());
    EXPECT_EQ(knob(), (Vector3{0, 0, 0}));
}

TEST_F(JoystickTest, ReleasingHidesAndStopsAndANewTouchGoesOnTheWayTheLastOneWent) {
    events().PointerDown({400, 200});
    events().PointerMove({700, 200});
    w.Step();
    ASSERT_EQ(inputer->direction(), (Vector2{1, 0}));

    // The screen direction (x, y) reaches the player as (x, 0, y). Checked before the release so
    // that the zero afterwards is known to come from it.
    ASSERT_EQ(player->direction(), (Vector3{1, 0, 0}));
    events().PointerUp({700, 200});
    const Vector2 stopped = StepMove();
    EXPECT_EQ(player->direction(), (Vector3{0, 0, 0})) << "the release sends (0, 0)";
    EXPECT_FALSE(inputer->active());
    EXPECT_FALSE(shown());
    EXPECT_EQ(stopped, (Vector2{0, 0}));
    EXPECT_EQ(inputer->direction(), (Vector2{1, 0})) << "the direction survives the release";
    for (int frame = 0; frame < 5; ++frame) ASSERT_EQ(StepMove(), (Vector2{0, 0}));

    // Touching again elsewhere without moving: (1, 0) until the finger moves.
    events().PointerDown({1200, 100});
    for (int frame = 0; frame < 5; ++frame) {
        const Vector2 step = StepMove();
        ASSERT_EQ(inputer->direction(), (Vector2{1, 0}));
        ASSERT_TRUE(Near(step, {kStride, 0})) << "frame " << frame;
    }
    EXPECT_EQ(inputer->_fullJoystick->position(), (Vector3{1200, 100, 0}));
    // Measured from the new touch-down point: (1200, 50) - (1200, 100) = (0, -50), which gives (0,
    // -1). An offset from the first touch at (400, 200) would point mostly to the right.
    events().PointerMove({1200, 50});
    StepMove();
    EXPECT_EQ(inputer->direction(), (Vector2{0, -1}));
}

TEST_F(JoystickTest, DraggingBackOntoTheTouchDownPointKeepsTheLastDirection) {
    events().PointerDown({400, 200});
    events().PointerMove({400, 100});
    w.Step();
    ASSERT_EQ(inputer->direction(), (Vector2{0, -1}));
    // The offset is zero again. The knob follows it back to the centre, but a zero offset never
    // replaces the direction, so (0, -1) goes on being sent.
    events().PointerMove({400, 200});
    const Vector2 step = StepMove();
    EXPECT_EQ(inputer->direction(), (Vector2{0, -1}));
    EXPECT_EQ(knob(), (Vector3{0, 0, 0}));
    EXPECT_TRUE(Near(step, {0, -kStride})) << "still walking the last way";
}

TEST_F(JoystickTest, TouchesWhileOffAreIgnoredButTheirReleaseIsNot) {
    // Build has already switched the joystick on through Initialize, so it has to be turned off
    // before the touch.
    inputer->TurnOff();
    events().PointerDown({400, 200});
    events().PointerMove({700, 200});
    const Vector2 idle = StepMove();
    EXPECT_FALSE(inputer->active());
    EXPECT_FALSE(shown());
    EXPECT_EQ(inputer->direction(), (Vector2{0, 0}));
    EXPECT_EQ(idle, (Vector2{0, 0}));

    // Switched on under a finger that went down while off: still not held.
    inputer->TurnOn();
    // The press was dropped while off and TurnOn does not make up for it; steering needs a new
    // press.
    EXPECT_EQ(StepMove(), (Vector2{0, 0}));
    EXPECT_FALSE(inputer->active());
    events().PointerUp({700, 200});
    // The release of a press that was never taken must change nothing and log nothing.
    w.Step();
    EXPECT_FALSE(inputer->active());
    EXPECT_FALSE(shown());
    EXPECT_TRUE(w.log.entries.empty());
}

TEST_F(JoystickTest, TurningOffDuringADragStopsTheSteeringAndTheReleaseStillHidesAndStops) {
    events().PointerDown({400, 200});
    events().PointerMove({700, 200});
    ASSERT_TRUE(Near(StepMove(), {kStride, 0}));
    inputer->TurnOff();
    // The player stands still although its stored direction stays (1, 0, 0): walking takes a call
    // every frame, and none comes while the joystick is off.
    for (int frame = 0; frame < 5; ++frame) {
        // The finger climbs from y 250 to y 450. Were these moves still read, direction() would
        // tilt away from (1, 0).
        events().PointerMove({700.0f, 200.0f + 50.0f * static_cast<float>(frame + 1)});
        ASSERT_EQ(StepMove(), (Vector2{0, 0})) << "nothing is sent while off";
    }
    EXPECT_TRUE(inputer->active()) << "the finger is still down";
    EXPECT_TRUE(shown());
    EXPECT_EQ(inputer->direction(), (Vector2{1, 0}));
    EXPECT_EQ(player->direction(), (Vector3{1, 0, 0})) << "the last call before switching off";

    events().PointerUp({700, 450});
    EXPECT_EQ(StepMove(), (Vector2{0, 0}));
    EXPECT_EQ(player->direction(), (Vector3{0, 0, 0})) << "the release sends (0, 0) while off";
    EXPECT_FALSE(inputer->active());
    EXPECT_FALSE(shown());

    // Back on: idle until the next touch.
    inputer->TurnOn();
    // The release ended the touch, so switching on finds nothing held and the player does not set
    // off again.
    EXPECT_EQ(StepMove(), (Vector2{0, 0}));
}

TEST_F(JoystickTest, OnlyTouchesThatBeginOnTheTouchAreaCount) {
    events().PointerDown({400, 900});  // the upper half of the screen
    events().PointerMove({400, 300});  // dragged into the area: still not its touch
    const Vector2 step = StepMove();
    EXPECT_FALSE(inputer->active());
    EXPECT_FALSE(shown());
    EXPECT_EQ(step, (Vector2{0, 0}));
    events().PointerUp({400, 300});
    w.Step();

    // A touch that begins on the area keeps steering when the finger leaves it.
    events().PointerDown({400, 300});
    events().PointerMove({400, 1000});
    // The offset is (400, 1000) - (400, 300) = (0, 700). What counts is where the touch began, not
    // where the finger is now.
    w.Step();
    EXPECT_TRUE(inputer->active());
    EXPECT_EQ(inputer->direction(), (Vector2{0, 1}));
}

TEST_F(JoystickTest, MissingGraphicsAreReportedOnceAndTheJoystickStillSteers) {
    // Removed after Initialize, so the gaps come to light during the touches.
    inputer->_fullJoystick = nullptr;
    inputer->_handle = nullptr;
    for (int touch = 0; touch < 3; ++touch) {
        events().PointerDown({400, 200});
        events().PointerMove({400, 260});
        const Vector2 step = StepMove();
        EXPECT_TRUE(Near(step, {0, kStride}));
        events().PointerUp({400, 260});
        w.Step();
    }
    // Three touches without two graphics would make at least six errors if each touch complained;
    // 2 means one per missing graphic.
    EXPECT_EQ(w.log.Count(LogSink::Level::Error), 2);
    EXPECT_TRUE(w.log.Contains(LogSink::Level::Error, "`_fullJoystick` is not set"));
    EXPECT_TRUE(w.log.Contains(LogSink::Level::Error, "`_handle` is not set"));
}

// ---- the loss of the character, on a whole game ----------------------------------------

TEST(InputerLossTest, ACharacterGivenBackToItsPoolLosesTheGameAndSwitchesTheJoystickOff) {
    GameScene g;
    g.Load();
    LivingPlayer* player = g.level()->_player;
    ASSERT_NE(player, nullptr);
    // The game has to be running with no loss recorded, so that the "lose" below can only come
    // from the character.
    g.Step(5);
    ASSERT_TRUE(g.game->gameOn());
    EXPECT_EQ(std::count(g.events.begin(), g.events.end(), "lose"), 0);

    // Held and dragged when the character dies: the rest of that frame still runs.
    GameObject& graphic = g.scene.CreateObject("Joystick");
    g.inputer->_fullJoystick = &graphic.transform();
    // Called directly on the Inputer, past the EventSystem. The offset becomes (0, 0) - (100, 100)
    // = (-100, -100), which normalizes to about (-0.71, -0.71).
    g.inputer->OnPointerDown({100, 100, 0});  // the pointer itself stays at (0, 0)
    // The character goes back to its pool but the Inputer's pointer to it is not null, unlike in
    // the next test. That is why the frame can finish its steering after reporting the loss.
    player->DestroyPoolObject();
    ASSERT_TRUE(player->destroyed());
    g.Step();
    EXPECT_EQ(g.events.back(), "lose");
    EXPECT_FALSE(g.game->gameOn());
    EXPECT_FALSE(g.inputer->on);
    EXPECT_TRUE(Near2(g.inputer->direction(), Math::Normalized(Vector2{-1, -1})))
        << "a destroyed character still gets the remaining steps";

    // The loss switched the joystick off, so a second of further steps must not report it again.
    g.Step(60);
    EXPECT_EQ(std::count(g.events.begin(), g.events.end(), "lose"), 1);
}

TEST(InputerLossTest, AMissingCharacterLosesTheGameAndNothingElseRunsThatFrame) {
    GameScene g;
    g.Load();
    g.Step();
    ASSERT_TRUE(g.game->gameOn());
    GameObject& graphic = g.scene.CreateObject("Joystick");
    g.inputer->_fullJoystick = &graphic.transform();
    g.inputer->OnPointerDown({100, 100, 0});
    // A null character ends the frame at the check. Had the frame gone on, direction() would have
    // become about (-0.71, -0.71), as it does for a destroyed character.
    g.inputer->_player = nullptr;
    g.Step();
    EXPECT_EQ(g.events.back(), "lose");
    EXPECT_FALSE(g.inputer->on);
    EXPECT_EQ(g.inputer->direction(), (Vector2{0, 0})) << "no steps after a missing character";
    EXPECT_EQ(g.inputer->currPos(), (Vector3{0, 0, 0}));

    // Switched back on after the game: the check repeats, the controller ignores it.
    g.inputer->TurnOn();
    g.Step(3);
    EXPECT_EQ(std::count(g.events.begin(), g.events.end(), "lose"), 1);
    EXPECT_TRUE(g.inputer->on);
    EXPECT_EQ(g.log.Count(LogSink::Level::Error), 0);
    // The release still comes, with no character to stop.
    g.inputer->OnPointerUp({0, 0, 0});
    EXPECT_FALSE(g.inputer->active());
    EXPECT_FALSE(graphic.activeSelf());
}

TEST(InputerLossTest, WithoutAGameControllerTheLossIsReportedOnce) {
    TestWorld w;
    auto& lone = w.scene.CreateObject("Joystick").AddComponent<Inputer>();
    // Set directly because Initialize would also report the missing scaler and spoil the count of
    // one error.
    lone.on = true;
    w.Step(10);
    EXPECT_EQ(w.log.Count(LogSink::Level::Error), 1);
    EXPECT_TRUE(w.log.Contains(LogSink::Level::Error, "there is no GameManager"));
    // With no controller to end the game, nothing switches the joystick off; the check therefore
    // repeats on all ten steps and must log only once.
    EXPECT_TRUE(lone.on);
}

}  // namespace
