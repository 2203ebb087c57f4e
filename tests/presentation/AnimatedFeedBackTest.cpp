/*
 * Launches pooled feedback objects in a stepped scene and checks where they land, on which frame
 * and how often their callbacks run. Take fetches an object and remembers its life token in alive;
 * a test then starts it with MoveOnWorld or MoveOnLocal and steps the shared FeedbackScene.
 * Recorder fills landings and order during the flight, and these are read back once the stepping
 * is done. Take has to come before a wait on alive, because an empty weak_ptr already counts as
 * expired.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "host/scene/Scene.h"
#include "host/ui/TextMeshLabel.h"
#include "presentation/AnimatedFeedBack.h"
#include "presentation/ParticlePooler.h"
#include "support/FeedbackScene.h"

namespace {

// Compares squares, which avoids a square root; eps is still a plain distance in world units.
bool Near(Vector3 a, Vector3 b, float eps = 1e-4f) { return Math::SqrMagnitude(a - b) < eps * eps; }

TEST(AnimatedFeedBackLabelTest, SignedLabels) {
    struct Case {
        int num;
        const char* text;
    };
    // Zero is labelled with a minus, so the plus sign needs num > 0. INT_MIN has no positive
    // counterpart in int, so building its label by negating the number would overflow.
    for (const Case& c : {Case{5, "+5"}, Case{0, "-0"}, Case{-30, "-30"}, Case{1, "+1"},
                          Case{INT_MIN, "-2147483648"}})
        EXPECT_EQ(AnimatedFeedBack::SignedLabel(c.num), c.text) << c.num;
}

// A feedback straight from the pooler, with what its landing reported.
class AnimatedFeedBackTest : public ::testing::Test {
protected:
    // Overwrites alive, so the token follows the latest object taken. A null from the pooler
    // leaves an empty token that would end a wait at once, which is why callers assert the pointer
    // first.
    AnimatedFeedBack* Take(const std::string& pool, Vector3 at) {
        AnimatedFeedBack* f = w.particlePooler->SpawnFromPool(pool, at, Math::Identity(), nullptr);
        alive = f ? f->lifeToken() : std::weak_ptr<const void>{};
        return f;
    }
    // The lambda holds this and stores the address of the Transform it is given, so the fixture
    // must outlive the flight and the address should be compared while the destination exists.
    OnFeedBackEnd Recorder() {
        return [this](Transform& p, int count, bool offset) {
            landings.push_back({&p, count, offset});
            order.push_back("callBack");
        };
    }
    struct Landing {
        Transform* parent;
        int count;
        bool withOffset;
    };

    FeedbackScene w;
    std::weak_ptr<const void> alive;
    std::vector<Landing> landings;
    std::vector<std::string> order;
};

TEST_F(AnimatedFeedBackTest, FlightFollowsAMovingDestinationAndLandsOnceOnIt) {
    GameObject& dest = w.scene.CreateObject("dest");
    dest.transform().localPosition = {5, 0, 0};
    AnimatedFeedBack* icon = Take("AnimatedMeat", {0, 0, 0});
    ASSERT_NE(icon, nullptr);
    // Starts at a value no landing here can produce, so a callback that did not run fails the
    // position check.
    Vector3 landedAt{-1};
    Vector3 landedForward{0};
    icon->MoveOnWorld(
        Recorder(), 0.5f, 0.5f, &dest.transform(), 7, true,
        [&] {
            order.push_back("tweenCallback");
            landedAt = icon->transform().position();
            landedForward = icon->transform().forward();
        },
        nullptr, false);
    // The destination walks 2 units along x during the flight.
    const int frames = w.StepUntil(
        [&] {
            // The predicate doubles as the per-frame hook that moves the destination. From 5 to 7
            // at 0.1 a call takes about 20 calls, so the target stands still well before frame 30,
            // and min stops rounding from carrying it past 7.
            Vector3& p = dest.transform().localPosition;
            if (p.x < 7.0f) p.x = std::min(7.0f, p.x + 0.1f);
            return alive.expired();
        },
        200);
    EXPECT_EQ(frames, 30);  // lands on its 30th frame and is gone at the end of it
    EXPECT_TRUE(Near(landedAt, {7, 0, 0}));
    EXPECT_TRUE(Near(landedForward, Math::up, 1e-3f));  // lands lying flat
    // Fatal on a mismatch, because the lines below index landings[0].
    ASSERT_EQ(landings.size(), 1u);
    EXPECT_EQ(landings[0].parent, &dest.transform());
    EXPECT_EQ(landings[0].count, 7);
    EXPECT_TRUE(landings[0].withOffset);
    EXPECT_EQ(order, (std::vector<std::string>{"tweenCallback", "callBack"}));
}

TEST_F(AnimatedFeedBackTest, FlightArcsAboveTheStraightLine) {
    GameObject& dest = w.scene.CreateObject("dest");
    dest.transform().localPosition = {4, 0, 0};
    AnimatedFeedBack* icon = Take("AnimatedGold", {0, 0, 0});
    ASSERT_NE(icon, nullptr);
    icon->MoveOnWorld(nullptr, 0.5f, 0.5f, &dest.transform(), 1, false, {}, nullptr, false);
    w.Step(16);  // just past half-way: near the top of the arc
    EXPECT_GT(icon->transform().position().y, 0.45f);
    // Progress along the ground is even: 16 of 30 frames over 4 units gives x = 2.133, whatever
    // height the arc adds.
    EXPECT_NEAR(icon->transform().position().x, 4 * 16 / 30.0f, 1e-3f);  // linear overall
}

TEST_F(AnimatedFeedBackTest, RaisingTheSourcesEndLandsEveryIconAtOnceAndOnlyOnce) {
    GameObject& dest = w.scene.CreateObject("dest");
    Signal onValueEnd;
    AnimatedFeedBack* icon = Take("AnimatedMeat", {3, 0, 0});
    ASSERT_NE(icon, nullptr);
    int tweenCalls = 0;
    icon->MoveOnWorld(
        Recorder(), 0.5f, 0.5f, &dest.transform(), 2, false, [&] { ++tweenCalls; }, &onValueEnd,
        false);
    w.Step(5);
    // Raised after 5 of the 30 frames, so this landing can come from the signal alone and not from
    // the end of the flight.
    onValueEnd();
    onValueEnd();  // same frame, before the object is gone: still one landing
    EXPECT_EQ(tweenCalls, 1);
    EXPECT_EQ(landings.size(), 1u);
    w.Step();
    EXPECT_TRUE(alive.expired());
    onValueEnd();  // its listener is skipped once the object is gone
    // Longer than a whole 30-frame flight, so a jump still running after the early landing would
    // show up as a second call.
    w.Step(40);
    EXPECT_EQ(tweenCalls, 1);
    EXPECT_EQ(landings.size(), 1u);
}

TEST_F(AnimatedFeedBackTest, DestinationDestroyedInFlightSkipsOnlyTheLandingCallback) {
    GameObject& dest = w.scene.CreateObject("dest");
    dest.transform().localPosition = {2, 0, 0};
    AnimatedFeedBack* icon = Take("AnimatedMeat", {0, 0, 0});
    ASSERT_NE(icon, nullptr);
    int tweenCalls = 0;
    Vector3 landedAt{-1};
    icon->MoveOnWorld(
        Recorder(), 0.5f, 0.5f, &dest.transform(), 2, false,
        [&] {
            ++tweenCalls;
            landedAt = icon->transform().position();
        },
        nullptr, false);
    w.Step(10);
    w.scene.Destroy(dest);
    // 10 of the 30 frames were used before the destination went away, which leaves 20. The
    // recorder takes a Transform reference and so needs a live destination; the tween callback
    // takes nothing and still runs.
    const int frames = w.StepUntil([&] { return alive.expired(); }, 200);
    EXPECT_EQ(frames, 20);  // finishes its jump as planned
    EXPECT_EQ(tweenCalls, 1);
    EXPECT_TRUE(landings.empty());
    EXPECT_TRUE(Near(landedAt, {2, 0, 0}));  // where the destination stood at launch
}

TEST_F(AnimatedFeedBackTest, DescaleShrinksTheIconOnTheWay) {
    GameObject& dest = w.scene.CreateObject("dest");
    AnimatedFeedBack* icon = Take("AnimatedGold", {1, 0, 0});
    ASSERT_NE(icon, nullptr);
    // Copied inside the tween callback, since the icon no longer exists once alive has expired.
    Vector3 scale{0};
    icon->MoveOnWorld(
        nullptr, 0.5f, 0.5f, &dest.transform(), 1, false,
        [&] { scale = icon->transform().localScale; }, nullptr, true);
    w.StepUntil([&] { return alive.expired(); }, 100);
    EXPECT_TRUE(Near(scale, {0.4f, 0.4f, 0.4f}));
}

TEST_F(AnimatedFeedBackTest, HopRidesAlongWithItsParent) {
    struct Case {
        bool withOffset;
        Vector3 endLocal;
    };
    // The label starts at height 1.3 under a head at height 1, so its local height is 0.3. Without
    // the offset it ends where it began; with it, it ends 1.5 higher, at 1.8.
    for (const Case& c : {Case{false, {0, 0.3f, 0}}, Case{true, {0, 1.8f, 0}}}) {
        SCOPED_TRACE(c.withOffset);
        GameObject& head = w.scene.CreateObject("head");
        head.transform().localPosition = {2, 1, 0};
        AnimatedFeedBack* label = Take("AnimatedText", {2, 1.3f, 0});
        ASSERT_NE(label, nullptr);
        Vector3 endLocal{-1};
        Transform* parentAtEnd = nullptr;
        int landed = 0;
        label->MoveOnLocal([&](Transform&, int, bool) { ++landed; }, &head.transform(), 0.5f, 0.5f,
                           &head.transform(), -4, false, c.withOffset);
        // Parenting and text are checked before any step, so MoveOnLocal has to set both up
        // itself.
        EXPECT_EQ(label->transform().parent(), &head.transform());
        ASSERT_NE(label->numberText, nullptr);
        EXPECT_EQ(label->numberText->text, "-4");
        // The label's landing is seen through its callback; look at it there.
        label->_tweenCallback = [&] {
            // Read at landing time, while the label is still there. Local coordinates leave out
            // the head's walk along z, so the expected end is the same however far the head went.
            endLocal = label->transform().localPosition;
            parentAtEnd = label->transform().parent();
        };
        const int frames = w.StepUntil(
            [&] {
                head.transform().localPosition.z += 0.2f;  // the parent walks on
                return alive.expired();
            },
            200);
        EXPECT_EQ(frames, 30);
        EXPECT_EQ(landed, 1);
        EXPECT_EQ(parentAtEnd, &head.transform());
        EXPECT_TRUE(Near(endLocal, c.endLocal)) << endLocal.y;
        // Removes this round's head and steps once, so the next case starts without it.
        w.scene.Destroy(head);
        w.Step();
    }
}

TEST_F(AnimatedFeedBackTest, NumberTextShowsTheSignedNumber) {
    GameObject& dest = w.scene.CreateObject("dest");
    for (int n : {5, 0, -30}) {
        AnimatedFeedBack* label = Take("AnimatedText", {0, 0, 0});
        ASSERT_NE(label, nullptr);
        label->MoveOnWorld(nullptr, 0.5f, 0.5f, &dest.transform(), n, false, {}, nullptr, false);
        // No step is taken, so the text must be set at launch. SignedLabel can serve as the
        // expected value because SignedLabels checks it against literals.
        EXPECT_EQ(label->numberText->text, AnimatedFeedBack::SignedLabel(n));
    }
}

}  // namespace
