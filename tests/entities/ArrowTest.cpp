#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "entities/Arrow.h"
#include "entities/LivingDeer.h"
#include "host/nav/NavMeshAgent.h"
#include "host/scene/GameObject.h"
#include "host/tween/Tweens.h"
#include "presentation/ObjectPooler.h"
#include "support/FeedbackScene.h"
#include "support/IslandScene.h"
#include "world/Island.h"

namespace {

using Level = LogSink::Level;

float Distance(Vector3 a, Vector3 b) { return Math::Magnitude(a - b); }

ObjectPooler::Pool ArrowPool(int size) {
    ObjectPooler::Pool pool;
    pool._name = "Arrow";
    pool.template_ = ArrowTemplate();
    pool.size = size;
    return pool;
}

// A pool "Arrow" of one arrow, so that every shot reuses the same object.
class ArrowTest : public ::testing::Test {
protected:
    Arrow* Launch(Vector3 from = {0, 1, 0}) {
        return dynamic_cast<Arrow*>(
            w.objectPooler->SpawnFromPool("Arrow", from, Math::Identity(), nullptr));
    }
    const ObjectPooler::Queue& Idle() const { return w.objectPooler->poolDictionary().at("Arrow"); }
    bool IsIdle(const Arrow& a) const {
        for (PoolObject* o : Idle())
            if (o == &a) return true;
        return false;
    }

    FeedbackScene w{{ArrowPool(1)}};
};

TEST_F(ArrowTest, FliesOutQuartFacingItsAimAndLandsOnceWithinTheFlightTime) {
    Arrow* arrow = Launch({0, 1, 0});
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->gameObject().activeSelf());
    EXPECT_TRUE(Idle().empty());
    const Vector3 aim{10, 1, 0};  // 10 units away
    int calls = 0;
    float landedAt = -1;  // seconds after the launch
    Vector3 whereItLanded{0};
    const double launch = w.scene.time();
    arrow->Populate(1.5f, aim, [&] {
        ++calls;
        landedAt = static_cast<float>(w.scene.time() - launch);
        whereItLanded = arrow->transform().position();
    });
    EXPECT_EQ(calls, 0);

    w.Step(30);  // half a second of a 1.5-second out-quart flight: 1 - (2/3)^4 of the way
    EXPECT_NEAR(arrow->transform().position().x, 10 * (1 - std::pow(2.0f / 3, 4)), 0.3f);
    EXPECT_NEAR(Math::Angle(arrow->transform().forward(), {1, 0, 0}), 0, 0.5f);
    EXPECT_EQ(calls, 0);

    w.StepUntil([&] { return calls > 0; }, 120);
    ASSERT_EQ(calls, 1);
    EXPECT_LE(Distance(whereItLanded, aim), 0.2f);
    // Within 0.2 units of the aim the out-quart curve is past 62%: at 0.936 s, seen on the
    // frame after, well before the tween ends (and so within the flight time and a frame).
    EXPECT_GE(landedAt, 0.936f);
    EXPECT_LE(landedAt, 0.936f + 2 * FeedbackScene::kDt);
    EXPECT_FALSE(arrow->rotate);
    EXPECT_FALSE(Tweens::IsTweening(arrow->transform()));
    EXPECT_TRUE(IsIdle(*arrow));
    EXPECT_FALSE(arrow->gameObject().activeSelf());
    EXPECT_EQ(arrow->transform().parent(), w.objectPooler->_poolObjectsParent);

    w.Step(120);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Idle().size(), 1u);
}

TEST_F(ArrowTest, ASecondShotWithTheSameArrowCallsOnlyItsOwnCallback) {
    std::vector<std::string> calls;
    Arrow* first = Launch();
    first->Populate(0.5f, {3, 1, 0}, [&] { calls.push_back("first"); });
    w.StepUntil([&] { return !calls.empty(); }, 60);
    Arrow* second = Launch({5, 1, 5});
    ASSERT_EQ(second, first);  // the pool's only arrow, a new flight
    EXPECT_TRUE(second->rotate);
    second->Populate(0.5f, {5, 1, 0}, [&] { calls.push_back("second"); });
    w.Step(90);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(IsIdle(*second));
}

TEST_F(ArrowTest, AFlightThatCannotStartStillCallsBackExactlyOnce) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float time;
        Vector3 aim;
        const char* logged;  // empty: a valid launch
    };
    const Case cases[] = {
        {"aim at the start", 1.5f, {0, 1, 0}, ""},
        {"no time", 0, {4, 1, 0}, ""},
        {"aim not finite", 1.5f, {nan, 1, 0}, "cannot fly to a non-finite aim point"},
        {"time not finite", nan, {4, 1, 0}, "cannot fly for a non-finite time"},
    };
    for (const Case& c : cases) {
        w.log.entries.clear();
        Arrow* arrow = Launch();
        int calls = 0;
        arrow->Populate(c.time, c.aim, [&] { ++calls; });
        w.Step(5);
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_TRUE(IsIdle(*arrow)) << c.name;
        if (*c.logged)
            EXPECT_TRUE(w.log.Contains(Level::Error, c.logged)) << c.name;
        else
            EXPECT_EQ(w.log.Count(Level::Error), 0) << c.name;
        w.Step(60);
        EXPECT_EQ(calls, 1) << c.name;
    }
}

TEST_F(ArrowTest, MisusedArrowsAreReportedAndNoShotIsLost) {
    // An arrow still waiting in its pool cannot fly.
    auto* idle = dynamic_cast<Arrow*>(Idle().front());
    int idleCalls = 0;
    idle->Populate(1, {5, 0, 0}, [&] { ++idleCalls; });
    EXPECT_EQ(idleCalls, 1);
    EXPECT_TRUE(w.log.Contains(Level::Error, "Arrow 'Arrow' cannot fly: it is hidden"));
    EXPECT_EQ(Idle().size(), 1u);

    // A second launch of an arrow in flight lands its own blow at once; the flight goes on.
    Arrow* arrow = Launch();
    int firstCalls = 0, secondCalls = 0;
    arrow->Populate(1, {5, 1, 0}, [&] { ++firstCalls; });
    w.Step(2);
    arrow->Populate(1, {-5, 1, 0}, [&] { ++secondCalls; });
    EXPECT_EQ(secondCalls, 1);
    EXPECT_TRUE(w.log.Contains(Level::Error, "it is already flying"));
    EXPECT_EQ(arrow->destination, (Vector3{5, 1, 0}));
    w.Step(90);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 1);
    EXPECT_TRUE(IsIdle(*arrow));
}

TEST_F(ArrowTest, GivenBackMidFlightItStopsAndItsNextFlightIsItsOwn) {
    Arrow* arrow = Launch();
    int calls = 0;
    arrow->Populate(1, {8, 1, 0}, [&] { ++calls; });
    w.Step(10);
    w.objectPooler->PoolDestroy("Arrow", *arrow);
    w.Step(90);
    EXPECT_EQ(calls, 0);  // dropped with the flight

    Arrow* again = Launch({0, 1, 10});
    ASSERT_EQ(again, arrow);
    w.Step(30);
    // No tween of the old flight drags it back toward the old aim.
    EXPECT_EQ(again->transform().position(), (Vector3{0, 1, 10}));
    again->Populate(0.5f, {0, 1, 14}, [&] { ++calls; });
    w.Step(60);
    EXPECT_EQ(calls, 1);
}

TEST(ArrowAtADeerTest, AShotAtADeerThatWalksAwayLandsAtTheOldAimAndHurtsTheDeer) {
    IslandScene w({.islands = 1, .navMesh = true, .walkingDeer = true});
    w.StaffAll();
    w.Step();
    Island& island = *w.islands[0].island;
    island.SingleDeer();
    LivingDeer* deer = island.deers().at(0);
    // A deer walks at least half a unit in 0.6 s unless it has just arrived: wait for a walk.
    for (int i = 0; i < 60 * 20 && (deer->currWayPoint() < 0 || deer->agent()->pathPending()); ++i)
        w.Step();
    ASSERT_GE(deer->currWayPoint(), 0);
    const Vector3 aim = deer->intersectionPoint->position();
    auto* arrow = dynamic_cast<Arrow*>(
        w.pooler->SpawnFromPool("Arrow", aim + Vector3{0, 2, -8}, Math::Identity(), nullptr));
    ASSERT_NE(arrow, nullptr);
    Vector3 landedAt{0};
    arrow->Populate(1.5f, aim, [&] {
        landedAt = arrow->transform().position();
        deer->Harvest(3, nullptr);  // what the archer's callback does to its target
    });
    w.Step(60);
    EXPECT_LE(Distance(landedAt, aim), 0.2f);
    EXPECT_GT(Distance(deer->intersectionPoint->position(), aim), 0.5f);  // it walked on
    EXPECT_EQ(deer->currValue(), 7);
}

}  // namespace
