/*
 * Runs a StateController frame by frame in a small test scene and checks its satiety loss and
 * refills, starvation, pauses, resets, state changes, choice of teammate and error reports. Hungry
 * builds the common setup and steps one frame, so a test that uses it starts from a controller
 * that has its start state and a frame counter at 1. From there the tests write fields such as
 * currHunger or call methods directly, step the scene and compare. The counter shows whether the
 * state machine ran, apart from the hunger, which goes on without it. Team wraps Hungry and adds
 * fighters for the tests that need teammates.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/AIStats.h"
#include "ai/Action.h"
#include "ai/State.h"
#include "ai/StateController.h"
#include "ai/StateGraph.h"
#include "economy/GlobalStorage.h"
#include "entities/LimitlessHarvester.h"
#include "entities/LivingCharacter.h"
#include "host/physics/Collider.h"
#include "host/ui/Slider.h"
#include "presentation/AnimatedFeedBack.h"
#include "presentation/ObjectPooler.h"
#include "support/AiScene.h"

namespace {

constexpr float kDt = AiScene::kDt;

// Counts the frames it runs.
class CountingAction : public Action {
public:
    void Act(StateController&) override { ++acted; }
    int acted = 0;
};

// The ledger is indexed by team first and by resource second.
int Meat(AiScene& s, TeamType team) {
    return s.world.ledger->resourses[static_cast<int>(team)][static_cast<int>(ResourceType::Meat)];
}

// One Blue character on island 0 with a controller that has run its first frame, a hunger
// bar (hidden) and a state that counts its frames.
struct Hungry {
    AiScene scene;
    StateGraph graph;
    CountingAction* counter = nullptr;
    StateController* ai = nullptr;
    LivingCharacter* c = nullptr;
    GameObject* canvas = nullptr;
    Slider* slider = nullptr;
    // Raised by the onValueEnd listener, so a second starvation would show up as 2.
    int deaths = 0;

    // The state is assigned before the scene steps, because the first frame records it as the one
    // that resets go back to. The listener captures this, so a Hungry has to stay where it was
    // built and must not be copied or moved.
    explicit Hungry(float speed = 1, Vector3 at = {3, 0, 3}) {
        scene.stats.hungerDecreaseSpeed = speed;
        State& s = graph.AddState("Work");
        counter = &graph.Add<CountingAction>();
        s.actions = {counter};
        ai = &scene.SpawnAI("Hunter", 0, at, nullptr);
        ai->state = &s;
        c = ai->GetComponent<LivingCharacter>();
        canvas = &scene.world.scene.CreateObject("HungerCanvas");
        slider =
            &scene.world.scene.CreateObject("Bar", &canvas->transform()).AddComponent<Slider>();
        // Starts hidden, so a bar that shows later was switched on by the controller.
        canvas->SetActive(false);
        ai->_canvas = canvas;
        ai->_slider = slider;
        c->onValueEnd.AddListener([this] { ++deaths; });
        scene.Step();  // the first frame: full satiety
    }
    // Satiety `h` once this frame's loss is taken off.
    void SetHungerBeforeFrame(float h) {
        // Adds one frame's loss on top: with speed 1 and h = 25 it stores 25 + kDt, and the coming
        // frame takes kDt off before it judges the value. This holds for the next frame only.
        ai->currHunger = h + scene.stats.hungerDecreaseSpeed * kDt;
    }
    void PutMeat(int n) { scene.world.ledger->Put(c->team, ResourceType::Meat, n); }
    // Frames stepped until the machine is on again (at most 200).
    int FramesUntilOn() {
        int frames = 0;
        // The cap keeps a machine that stays off from hanging the test; the caller then gets 200
        // instead of the count it expects.
        while (!ai->stateOn() && frames < 200) {
            scene.Step();
            ++frames;
        }
        return frames;
    }
};

// The reach is kept squared, so 6.25 means 2.5 units. The counter is at 1 because the
// constructor's frame both sets the controller up and runs the state.
TEST(StateController, FirstFrameTakesFullSatietyTheStartStateAndSquaredReaches) {
    Hungry h(0);
    EXPECT_FLOAT_EQ(h.ai->currHunger, 100);
    EXPECT_EQ(h.ai->_startState(), h.ai->state);
    EXPECT_FLOAT_EQ(h.ai->_distanceFromPlayer(), 6.25f);
    EXPECT_EQ(h.ai->_glStorage(), h.scene.world.ledger);
    EXPECT_EQ(h.ai->_pallet(), h.scene.world.pallet);
    EXPECT_EQ(h.counter->acted, 1);
}

struct HungerCase {
    const char* what;
    float speed;
    float hunger;  // after this frame's loss
    int meat;
    float expectHunger;
    int expectMeat;
    bool barShown;
    bool dies;
};

class Hunger : public testing::TestWithParam<HungerCase> {};

// Each row gets a fresh scene and a single frame, in which the loss comes first and eating, the
// bar or death follow from what is left.
TEST_P(Hunger, OneFrameOfHungerControl) {
    const HungerCase& k = GetParam();
    Hungry h(k.speed);
    h.PutMeat(k.meat);
    if (k.speed > 0)
        h.SetHungerBeforeFrame(k.hunger);
    else
        h.ai->currHunger = k.hunger;
    // Replaces the value set above with half a frame's loss. Taking a whole frame's loss off gives
    // a negative number, so the row tests the clamp and not a subtraction that happens to land on
    // 0.
    if (k.hunger == 0 && k.speed > 0) h.ai->currHunger = k.speed * kDt * 0.5f;  // clamps to 0
    h.scene.Step();
    EXPECT_NEAR(h.ai->currHunger, k.expectHunger, 1e-3f) << k.what;
    EXPECT_EQ(Meat(h.scene, h.c->team), k.expectMeat) << k.what;
    EXPECT_EQ(h.canvas->activeSelf(), k.barShown) << k.what;
    EXPECT_EQ(h.deaths, k.dies ? 1 : 0) << k.what;
    EXPECT_EQ(h.c->destroyed(), k.dies) << k.what;
    // The slider is compared only in rows that show the bar. Its maximum is 30, the limit below
    // which the character is hungry, and not the full 100.
    if (k.barShown) {
        EXPECT_FLOAT_EQ(h.slider->maxValue(), 30) << k.what;
        EXPECT_NEAR(h.slider->value(), k.expectHunger, 1e-3f) << k.what;
    }
}

// Satiety goes up to 100, one meat is worth 20 and hunger begins at 30. A refill takes the whole
// units that fit, as far as the stock allows: 19 leaves room for 81, so 4 units go in and give 99,
// with 1 of 5 left. 29.9 leaves room for 3, but only 2 are in stock, which gives 69.9.
INSTANTIATE_TEST_SUITE_P(
    Cases, Hunger,
    testing::Values(
        HungerCase{"29.9 with 2 meat eats both, then the ledger is empty", 1, 29.9f, 2, 69.9f, 0,
                   false, false},
        HungerCase{"31 is not hungry and eats nothing", 1, 31, 5, 31, 5, false, false},
        HungerCase{"19 with 5 meat eats the 4 whole units that fit", 1, 19, 5, 99, 1, false, false},
        HungerCase{"hungry without meat shows the bar", 1, 25, 0, 25, 0, true, false},
        HungerCase{"exactly 0 without meat starves", 1, 0, 0, 0, 0, true, true},
        HungerCase{"0 with meat eats instead", 1, 0, 1, 20, 0, false, false},
        HungerCase{"speed 0: no loss, no eating, no bar, no death", 0, 0, 0, 0, 0, false, false},
        HungerCase{"speed 0 leaves the meat alone", 0, 10, 3, 10, 3, false, false}));

// The first frame leaves 20 and shows the bar, and 30 more frames take half a unit, down to 19.5.
// The meat then adds 20 in a frame that also loses kDt, hence 39.5 - kDt. That is above 30, so the
// bar goes.
TEST(StateController, TheBarFollowsSatietyAndHidesWhenMeatComesIn) {
    Hungry h;
    h.SetHungerBeforeFrame(20);
    h.scene.Step();
    ASSERT_TRUE(h.canvas->activeSelf());
    h.scene.Step(30);
    EXPECT_NEAR(h.slider->value(), h.ai->currHunger, 1e-4f);
    EXPECT_NEAR(h.ai->currHunger, 19.5f, 1e-3f);
    h.PutMeat(1);
    h.scene.Step();
    EXPECT_FALSE(h.canvas->activeSelf());
    EXPECT_NEAR(h.ai->currHunger, 39.5f - kDt, 1e-3f);
}

// At one unit a second, 0.45 s leaves a little of the 0.5 and the next 0.2 s reaches 0. The last
// half second shows that onValueEnd is not raised again for a character already destroyed.
TEST(StateController, StarvesOnceAndOnlyWithoutMeat) {
    Hungry h;
    h.SetHungerBeforeFrame(0.5f);
    h.scene.RunSeconds(0.45f);
    EXPECT_EQ(h.deaths, 0);  // still above 0
    h.scene.RunSeconds(0.2f);
    EXPECT_EQ(h.deaths, 1);
    EXPECT_TRUE(h.c->destroyed());
    h.scene.RunSeconds(0.5f);
    EXPECT_EQ(h.deaths, 1);
}

// The counter stays at the constructor's 1 while ten frames of loss add up, so a jump holds back
// the state but not the hunger. Once the jump state is None, the very next frame runs the actions
// again without any reset.
TEST(StateController, EveryJumpStateButNoneStopsTheMachineButNotTheHunger) {
    for (JumpingState js : {JumpingState::TillJump, JumpingState::Jumping, JumpingState::OnShip}) {
        Hungry h(1, {12, 0, 12});  // far from any jump point
        h.c->_jumpState = js;
        const float before = h.ai->currHunger;
        h.scene.Step(10);
        EXPECT_EQ(h.counter->acted, 1) << static_cast<int>(js);
        EXPECT_NEAR(h.ai->currHunger, before - 10 * kDt, 1e-3f) << static_cast<int>(js);
        h.c->_jumpState = JumpingState::None;
        h.scene.Step();
        EXPECT_EQ(h.counter->acted, 2) << static_cast<int>(js);
    }
}

TEST(StateController, APauseKeepsTheHungerGoing) {
    Hungry h;
    h.ai->DelayState(1);
    const float before = h.ai->currHunger;
    h.scene.Step(30);
    EXPECT_EQ(h.counter->acted, 1);
    EXPECT_NEAR(h.ai->currHunger, before - 30 * kDt, 1e-3f);
}

// Each pause turns the machine on when it runs out, whatever other pauses are still waiting. At 60
// frames a second the 0.5 s pause does so after 30 frames, although the 1 s pause has 30 more to
// go.
TEST(StateController, OverlappingPausesEndWithTheFirstToEnd) {
    Hungry h(0);
    h.ai->DelayState(1.0f);
    h.ai->DelayState(0.5f);
    EXPECT_EQ(h.FramesUntilOn(), 30);
    // A pause started inside a longer one is ended by the longer one.
    Hungry k(0);
    k.ai->DelayState(1.0f);
    k.scene.Step(42);
    // After 42 frames the first pause has 18 left, while the new one would last until frame 72.
    // The first still ends at frame 60 and turns the machine on, so a later pause does not extend
    // an earlier one.
    k.ai->DelayState(0.5f);
    EXPECT_EQ(k.FramesUntilOn(), 18);
}

// Hiding the object drops the running wait, and with it the only thing that would have turned the
// machine on. Showing the object again does not bring the wait back, so a plain SetActive pair has
// to be followed by a reset.
TEST(StateController, APauseCutShortByHidingLeavesTheMachineOffUntilAReset) {
    Hungry h(0);
    h.ai->DelayState(0.5f);
    h.ai->gameObject().SetActive(false);
    h.scene.RunSeconds(1);
    h.ai->gameObject().SetActive(true);
    h.scene.RunSeconds(1);
    EXPECT_FALSE(h.ai->stateOn());
    EXPECT_EQ(h.counter->acted, 1);
    h.ai->ResetWithoutHunger();
    EXPECT_TRUE(h.ai->stateOn());
    h.scene.Step();
    EXPECT_EQ(h.counter->acted, 2);
}

// Both resets restore the state, the target and the pause. They differ in satiety: ResetValues
// fills 50 up to 100, ResetWithoutHunger leaves it at 50.
TEST(StateController, ResetsReturnToTheStartWithoutTargetOrPause) {
    for (bool withHunger : {true, false}) {
        Hungry h(0);
        State& elsewhere = h.graph.AddState("Elsewhere");
        LimitlessHarvester& mine = *h.scene.world.islands[0].mines[0];
        // The mark on the mine and the controller's pointer are separate, so both are set here. A
        // reset that only dropped the pointer would leave the mine claimed.
        mine.Target(true);
        h.ai->_target = &mine;
        h.ai->state = &elsewhere;
        h.ai->currHunger = 50;
        h.ai->DelayState(0.3f);
        withHunger ? h.ai->ResetValues() : h.ai->ResetWithoutHunger();
        EXPECT_TRUE(h.ai->stateOn());
        EXPECT_EQ(h.ai->state, h.ai->_startState());
        EXPECT_EQ(h.ai->_target, nullptr);
        EXPECT_FALSE(mine.isTargeted());
        EXPECT_FLOAT_EQ(h.ai->currHunger, withHunger ? 100 : 50);
        // The pause was stopped: a new one is the only one that counts.
        h.ai->DelayState(1);
        // The old pause would have run out at 0.3 s, so a machine still off at 0.5 s is held by
        // the new pause alone.
        h.scene.RunSeconds(0.5f);
        EXPECT_FALSE(h.ai->stateOn());
    }
}

// The test calls no reset itself: switching the entity and handing it out of the pool have to
// bring it about.
TEST(StateController, TheWiringResetsOnEveryHandOutAndSwitch) {
    Hungry h(0);
    State& elsewhere = h.graph.AddState("Elsewhere");
    // Spoils what a reset puts right. Five seconds is far longer than the test runs, so the
    // machine cannot come back on by the pause running out.
    auto scramble = [&] {
        h.ai->state = &elsewhere;
        h.ai->currHunger = 40;
        h.ai->DelayState(5);
    };
    // Switched off and on with its island: satiety kept.
    scramble();
    h.c->EnableEntity(false);
    h.c->EnableEntity(true);
    EXPECT_EQ(h.ai->state, h.ai->_startState());
    EXPECT_TRUE(h.ai->stateOn());
    EXPECT_FLOAT_EQ(h.ai->currHunger, 40);
    // Given back and handed out again: satiety full.
    scramble();
    h.scene.world.pooler->PoolDestroy("Hunter", *h.c);
    LivingCharacter* again = nullptr;
    // The pool may hand out other hunters first, so spawning goes on until this one comes back,
    // four times at most.
    for (int i = 0; i < 4 && again != h.c; ++i) again = h.scene.world.Spawn("Hunter", 0, {2, 0, 2});
    ASSERT_EQ(again, h.c);
    EXPECT_EQ(h.ai->state, h.ai->_startState());
    EXPECT_TRUE(h.ai->stateOn());
    EXPECT_FLOAT_EQ(h.ai->currHunger, 100);
    h.scene.Step();
    EXPECT_EQ(h.counter->acted, 2);
}

// A null target is no move at all, which is what lets a transition leave one of its branches
// empty.
TEST(StateController, TransitionToStateIgnoresNoneAndTheCurrentState) {
    Hungry h(0);
    State* start = h.ai->state;
    h.ai->TransitionToState(nullptr);
    EXPECT_EQ(h.ai->state, start);
    h.ai->TransitionToState(start);
    EXPECT_EQ(h.ai->state, start);
    State& other = h.graph.AddState("Other");
    h.ai->TransitionToState(&other);
    EXPECT_EQ(h.ai->state, &other);
}

// GetHunger gives the whole units of meat that fit: (100 - 29.9) / 20 is about 3.5, so 3, and at
// 81 the missing 19 make 0. PopulateHunger takes units and not satiety: 3 would lead to 141 and is
// held at 100, then -7 takes off 140 and is held at 0.
TEST(StateController, HungerArithmetic) {
    Hungry h(0);
    h.ai->currHunger = 29.9f;
    EXPECT_TRUE(h.ai->GetHungerValue());
    EXPECT_EQ(h.ai->GetHunger(), 3);
    h.ai->currHunger = 30;
    EXPECT_TRUE(h.ai->GetHungerValue());  // at the critical fraction counts as hungry
    h.ai->currHunger = 30.1f;
    EXPECT_FALSE(h.ai->GetHungerValue());
    h.ai->currHunger = 81;
    EXPECT_EQ(h.ai->GetHunger(), 0);
    h.ai->PopulateHunger(3);
    EXPECT_FLOAT_EQ(h.ai->currHunger, 100);
    h.ai->PopulateHunger(-7);
    EXPECT_FLOAT_EQ(h.ai->currHunger, 0);
}

// Blue teammates around a character on island 0, for the refill's feedback.
struct Team {
    // The character stands at the origin, so a mate's x coordinate gives its distance.
    Hungry h{1, {0, 0, 0}};
    LivingCharacter* Mate(Vector3 at) {
        StateController& ai = h.scene.SpawnAI("Fighter", 0, at, nullptr);
        return ai.GetComponent<LivingCharacter>();
    }
    Collider* Body(LivingCharacter* c) { return c->GetComponent<Collider>(); }
};

// The candidates come as colliders in an order the caller picks. The character itself, targeted
// mates, the other team and the dead drop out, and the nearest of the rest is returned. The steps
// build on each other, so moving one changes the flags the later ones see.
TEST(StateController, GetLivingPlayerTakesTheNearestFreeTeammate) {
    Team t;
    LivingCharacter* near = t.Mate({2, 0, 0});
    LivingCharacter* far = t.Mate({6, 0, 0});
    Collider* self = t.Body(t.h.c);
    EXPECT_EQ(t.h.ai->GetLivingPlayer({}), nullptr);
    EXPECT_EQ(t.h.ai->GetLivingPlayer({self}), nullptr);
    EXPECT_EQ(t.h.ai->GetLivingPlayer({self, t.Body(far), t.Body(near)}), near);
    near->Target(true);
    EXPECT_EQ(t.h.ai->GetLivingPlayer({t.Body(near), t.Body(far)}), far);
    // This flag lets a mate be chosen although it is already targeted, so the nearer one wins
    // again.
    near->multiTargeted = true;
    EXPECT_EQ(t.h.ai->GetLivingPlayer({t.Body(far), t.Body(near)}), near);
    // The mark comes off first, so the team change alone explains why near is passed over.
    near->Target(false);
    near->ChangeTeam(TeamType::Red);
    EXPECT_EQ(t.h.ai->GetLivingPlayer({t.Body(near), t.Body(far)}), far);
    // Taking the whole current value kills far, and with near on Red nobody is left.
    far->Harvest(far->currValue(), nullptr);  // dead: empty
    EXPECT_EQ(t.h.ai->GetLivingPlayer({t.Body(near), t.Body(far)}), nullptr);
}

// Both mates are 3 away and swapping the list swaps the answer, so only a strictly nearer
// candidate replaces the one already held.
TEST(StateController, GetLivingPlayerKeepsTheFirstOfEquals) {
    Team t;
    LivingCharacter* a = t.Mate({3, 0, 0});
    LivingCharacter* b = t.Mate({-3, 0, 0});
    EXPECT_EQ(t.h.ai->GetLivingPlayer({t.Body(a), t.Body(b)}), a);
    EXPECT_EQ(t.h.ai->GetLivingPlayer({t.Body(b), t.Body(a)}), b);
}

// Sorts the icons by destination: pos has to be the object of this character's intersection point,
// so icons on their way to others are left out.
std::vector<AnimatedFeedBack*> MeatFlyingTo(AiScene& s, LivingCharacter& c) {
    std::vector<AnimatedFeedBack*> out;
    for (AnimatedFeedBack* f : s.world.scene.FindObjectsOfType<AnimatedFeedBack>())
        if (f->pos.get() == &c.intersectionPoint->gameObject()) out.push_back(f);
    return out;
}

// At 25 there is room for three units, but the stock holds two, so the icon has to carry 2. The
// mates are 4 and 9 away, and a search that took its first hit would start the icon at the wrong
// one.
TEST(StateController, ABlueRefillFliesTheMeatInFromTheNearestTeammate) {
    Team t;
    LivingCharacter* far = t.Mate({-9, 0, 0});  // made first: found first by the search
    LivingCharacter* near = t.Mate({4, 0, 0});
    t.h.scene.Step();  // the mates' colliders join the physics world
    t.h.PutMeat(2);
    t.h.SetHungerBeforeFrame(25);
    t.h.scene.Step();
    const auto icons = MeatFlyingTo(t.h.scene, *t.h.c);
    // One icon stands for the whole refill, with the amount in num, instead of one icon per unit.
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0]->num, 2);
    // It has only just left the nearer mate's head.
    const Vector3 at = icons[0]->transform().position();
    EXPECT_LT(Math::Magnitude(at - near->_headPoint->position()),
              Math::Magnitude(at - far->_headPoint->position()));
    for (AnimatedFeedBack* f : t.h.scene.world.scene.FindObjectsOfType<AnimatedFeedBack>())
        EXPECT_EQ(f->numberText, nullptr) << "no number label: " << f->name();
}

// Eating does not depend on the feedback: the two units still lift 25 to 65 with nobody in reach
// to fly them from.
TEST(StateController, ARefillShowsNothingWithoutATeammateNearby) {
    Team t;
    t.Mate({75, 0, 0});  // beyond overlapRadius 70
    t.h.scene.Step();
    t.h.PutMeat(2);
    t.h.SetHungerBeforeFrame(25);
    t.h.scene.Step();
    EXPECT_TRUE(MeatFlyingTo(t.h.scene, *t.h.c).empty());
    EXPECT_NEAR(t.h.ai->currHunger, 65, 1e-3f);
}

// Both controllers share one state, so a frame run by either would raise the same counter. The
// first has a character but no stats, the second has stats but no character, which ties each
// message to one cause.
TEST(StateController, MissingStatsOrCharacterAreReportedAndRunNothing) {
    AiScene scene;
    StateController& ai = scene.SpawnAI("Fighter", 0, {1, 0, 1}, nullptr);
    ai.stats = nullptr;
    StateGraph g;
    State& s = g.AddState("S");
    auto& counter = g.Add<CountingAction>();
    s.actions = {&counter};
    ai.state = &s;
    GameObject& bare = scene.world.scene.CreateObject("Bare");
    StateController& lone = bare.AddComponent<StateController>();
    lone.stats = &scene.stats;
    lone.state = &s;
    scene.Step(3);
    EXPECT_EQ(counter.acted, 0);
    EXPECT_TRUE(scene.world.log.Contains(LogSink::Level::Error, "no AIStats"));
    EXPECT_TRUE(scene.world.log.Contains(LogSink::Level::Error,
                                         "StateController on \"Bare\": no LivingCharacter"));
}

}  // namespace
