/*
 * Checks how a deer finds its way points and then walks between them, by stepping a scene and
 * reading the deer's state. The search runs in the deer's first frame, so the tests set mask,
 * counts and times before that step and read wayPoints after it. The walk then shows in two
 * indices: currWayPoint is -1 while the deer has nowhere to go, and lastWayPoint keeps the latest
 * choice through the rest. A final test compares two whole walks value by value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/nav/NavMeshAgent.h"
#include "host/physics/BoxCollider.h"
#include "host/render/AnimationController.h"
#include "host/scene/LayerMask.h"
#include "props/Deer.h"
#include "support/PropScene.h"

namespace {

// Distance in the x-z plane, so a difference in height does not count.
float Flat(Vector3 a, Vector3 b) { return glm::distance(Vector2{a.x, a.z}, Vector2{b.x, b.z}); }

class DeerTest : public ::testing::Test {
protected:
    // The deer takes its first frame only at the next world.Step, so a test can still change its
    // fields after this returns.
    Deer& AddDeer(Vector3 at = {0, 0, 0}, bool agent = true) {
        Deer& deer = world.Add<Deer>("Deer", at);
        if (agent) PropScene::AddAgent(deer.gameObject(), 4.0f, 0.1f);
        return deer;
    }
    PropScene world;
};

TEST_F(DeerTest, FindsSpreadWayPointsOnTheGround) {
    Deer& deer = AddDeer({2, 0, -3});
    world.Step();
    const std::vector<Vector3>& points = deer.wayPoints();
    ASSERT_EQ(static_cast<int>(points.size()), deer.pointCount);
    // A search step reaches up to pointRadius along (1, 1, 1) turned flat: sqrt 2 times as far
    // sideways; the cast's ball may touch a little further out.
    const float reach = deer.pointRadius * std::sqrt(2.0f) + deer.castRadius;
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].y, 0.0f, 1e-3f) << i;
        EXPECT_LE(Flat(points[i], {2, 0, -3}), reach + 1e-3f) << i;
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_GT(glm::distance(points[i], points[j]), deer.pointDistance) << i << ", " << j;
    }
    EXPECT_EQ(world.log.Count(LogSink::Level::Warning), 0);
}

TEST_F(DeerTest, OnlyGroundLayerHitsBecomeWayPoints) {
    // A slab of rock over the ground: with the rock in the mask every cast stops on it.
    GameObject& rock = world.scene.CreateObject("Rock");
    rock.layer = PropScene::kRockLayer;
    // With a height of 0.2 around y = 0.5 the slab's top is at 0.6, below the deer at y = 1.
    rock.transform().localPosition = {0, 0.5f, 0};
    rock.AddComponent<BoxCollider>().size = {30, 0.2f, 30};
    world.Step();  // the physics phase takes the slab's size

    // Standing above the slab, so that every cast starts clear of it.
    Deer& blocked = AddDeer({0, 1, 0}, false);
    Deer& seeing = AddDeer({0, 1, 0}, false);
    // With only the ground bit set the casts pass through the rock, so this deer finds its full
    // count from the same spot.
    seeing._mask = LayerMask::Bit(PropScene::kGroundLayer);
    world.Step();

    EXPECT_TRUE(blocked.wayPoints().empty());
    EXPECT_TRUE(world.log.Contains(LogSink::Level::Warning, "found 0 of 15 way points"));
    EXPECT_EQ(static_cast<int>(seeing.wayPoints().size()), seeing.pointCount);
}

// The search is bounded where too little ground lies within reach; what was found is kept,
// and a deer with fewer than two way points stands still instead of looking for another.
TEST(DeerSearchTest, ScarceWayPointsEndTheSearchWithAWarning) {
    struct Case {
        const char* what;
        float groundSize;
        int pointCount;
        // Inclusive bounds on the number of way points; where only one can fit, finding none also
        // passes.
        std::size_t least, most;
        bool standsStill;
    };
    // The diagonal of a 1 x 1 patch is about 1.41, so no two points there can be more than 1.5
    // apart.
    const Case cases[] = {
        // Every point of a 1 x 1 patch lies within 1.5 of every other.
        {"no room for a second way point", 1, 15, 0, 1, true},
        {"a little ground", 3, 15, 2, 14, false},
        {"one way point asked for", PropScene::kGroundSize, 1, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PropScene world(c.groundSize);
        Deer& deer = world.Add<Deer>("Deer");
        deer.pointCount = c.pointCount;
        // Short rests, so that the ten seconds below leave time for a deer with two or more points
        // to choose one.
        deer.stoppingTime = {0.1f, 0.2f};
        PropScene::AddAgent(deer.gameObject());
        world.Step();
        EXPECT_GE(deer.wayPoints().size(), c.least);
        EXPECT_LE(deer.wayPoints().size(), c.most);
        EXPECT_TRUE(world.log.Contains(LogSink::Level::Warning, "Deer 'Deer' "));
        EXPECT_EQ(world.log.Contains(LogSink::Level::Warning, "it stands still"), c.standsStill);

        const Vector3 start = deer.transform().position();
        world.RunSeconds(10);
        if (c.standsStill) {
            EXPECT_EQ(deer.lastWayPoint(), -1);
            EXPECT_LT(Flat(deer.transform().position(), start), 1e-3f);
            EXPECT_FALSE(PropScene::Animator(deer.gameObject())->GetBool("Walk"));
        } else {
            EXPECT_GE(deer.lastWayPoint(), 0);
        }
    }
}

TEST(DeerSearchTest, NoGroundLayerIsAnError) {
    PropScene world;
    // Cleared before the deer's first frame, which is when the missing name is noticed.
    LayerMask::SetLayerName(PropScene::kGroundLayer, "");
    Deer& deer = world.Add<Deer>("Deer");
    world.Step();
    EXPECT_TRUE(deer.wayPoints().empty());
    EXPECT_TRUE(world.log.Contains(LogSink::Level::Error, "no layer is named \"Ground\""));
}

TEST_F(DeerTest, WandersFromWayPointToWayPointAndRests) {
    Deer& deer = AddDeer();
    deer.stoppingTime = {0.5f, 1.0f};
    AnimationController* anim = PropScene::Animator(deer.gameObject());
    world.Step();
    ASSERT_GE(deer.wayPoints().size(), 2u);

    std::vector<int> chosen;  // the way point of each walk, in order
    int rests = 0;
    int wasWalkingTo = -1;
    bool wasStopped = false;
    // Up to 3600 frames, ending early at the sixth rest, so a deer that never rests fails the
    // count below instead of looping for ever.
    for (int frame = 0; frame < 60 * 60 && rests < 6; ++frame) {
        world.Step();
        // A walk starts where the index goes from -1 to a real one, so each walk is recorded once
        // however many frames it lasts.
        if (wasWalkingTo < 0 && deer.currWayPoint() >= 0) chosen.push_back(deer.currWayPoint());
        if (deer.currWayPoint() >= 0) {
            EXPECT_EQ(deer.currWayPoint(), deer.lastWayPoint());
            EXPECT_TRUE(anim->GetBool("Walk"));
        }
        if (deer.stopped() && !wasStopped) {
            ++rests;
            // Resting where it was sent, no longer walking, with no way point to walk to.
            const Vector3 target = deer.wayPoints()[static_cast<std::size_t>(deer.lastWayPoint())];
            EXPECT_LT(Flat(deer.transform().position(), target), 0.3f) << "rest " << rests;
            EXPECT_EQ(deer.currWayPoint(), -1);
            EXPECT_FALSE(anim->GetBool("Walk"));
        }
        wasWalkingTo = deer.currWayPoint();
        wasStopped = deer.stopped();
    }
    EXPECT_EQ(rests, 6);
    ASSERT_GE(chosen.size(), 6u);
    for (std::size_t i = 1; i < chosen.size(); ++i)
        EXPECT_NE(chosen[i], chosen[i - 1]) << "the same way point twice in a row";
}

TEST_F(DeerTest, StandsStillWhileRegenerating) {
    Deer& deer = AddDeer();
    deer.stoppingTime = {0, 0};
    deer._productRegenerationTime = 5;
    AnimationController* anim = PropScene::Animator(deer.gameObject());
    world.Step();
    // Caught walking.
    auto* agent = deer.gameObject().GetComponent<NavMeshAgent>();
    // Waits until the deer both has a target and moves faster than 1, so that the take below
    // interrupts a real walk.
    for (int i = 0; i < 600 && !(deer.currWayPoint() >= 0 && glm::length(agent->velocity()) > 1);
         ++i)
        world.Step();
    ASSERT_GE(deer.currWayPoint(), 0);

    EXPECT_EQ(deer.TakeFull(), 100);
    EXPECT_EQ(anim->setCount("Death"), 1);
    world.Step();
    const Vector3 at = deer.transform().position();
    const int wayPoint = deer.lastWayPoint();
    // Together with the single step above, 4.5 seconds is still short of the 5 second regeneration
    // time; the further 0.5 seconds below passes it.
    world.RunSeconds(4.5f);
    EXPECT_LT(glm::distance(deer.transform().position(), at), 1e-3f);
    EXPECT_EQ(deer.lastWayPoint(), wayPoint);
    EXPECT_EQ(anim->setCount("Return"), 0);

    world.RunSeconds(0.5f);
    EXPECT_TRUE(deer.charged());
    EXPECT_EQ(anim->setCount("Return"), 1);
    world.RunSeconds(1);
    EXPECT_GT(glm::distance(deer.transform().position(), at), 0.5f) << "walks on once charged";
}

TEST_F(DeerTest, WithoutAnAgentKeepsItsWayPointsButNeverMoves) {
    Deer& deer = AddDeer({1, 0, 1}, false);
    world.Step();
    EXPECT_EQ(static_cast<int>(deer.wayPoints().size()), deer.pointCount);
    world.RunSeconds(5);
    EXPECT_EQ(deer.currWayPoint(), -1);
    EXPECT_EQ(deer.lastWayPoint(), -1);
    EXPECT_EQ(deer.transform().position(), (Vector3{1, 0, 1}));
    EXPECT_EQ(world.log.Count(LogSink::Level::Error), 0);
}

TEST(DeerDeterminismTest, SameSeedSameWalk) {
    // No seed is set here, so the traces can match only if each new PropScene starts from the same
    // random state.
    auto run = [] {
        PropScene world;
        Deer& deer = world.Add<Deer>("Deer");
        PropScene::AddAgent(deer.gameObject());
        deer.stoppingTime = {0.2f, 0.6f};
        std::vector<float> trace;
        for (int i = 0; i < 600; ++i) {
            world.Step();
            const Vector3 p = deer.transform().position();
            // The way point index is stored as a float next to the position, so one exact vector
            // comparison covers both the path and the choices.
            trace.insert(trace.end(), {p.x, p.z, static_cast<float>(deer.lastWayPoint())});
        }
        return trace;
    };
    EXPECT_EQ(run(), run());
}

}  // namespace
