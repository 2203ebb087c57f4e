/*
 * Builds small flat worlds in code, puts agents on them, steps a scene at 60 frames a second and
 * checks where the agents end up and what was logged. The usual order is to build the meshes,
 * create agents, ask for a destination or a relative move, then step, because the plan and the
 * walking happen inside the scene's navigation phase. The fixture shares one log, one navigation
 * world and one scene among its helpers, and a few tests make their own to compare separate runs.
 * Expected positions come from simple geometry: a surface's edge or an obstacle's side, moved by
 * the agent's radius, with about one mesh cell of tolerance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/nav/DetourNavigationWorld.h"
#include "host/nav/NavMesh.h"
#include "host/nav/NavMeshAgent.h"
#include "host/render/Camera.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"

namespace {

// The fixed step makes frame counts readable as time: 60 frames are one second, so an agent at
// speed 5 covers about 0.083 units a frame.
constexpr float kDt = 1.0f / 60.0f;
constexpr float kBuildingHalf = 5.0f;  // the town's building: 10 x 10, in the middle
// Recast follows shapes to about a cell (0.25 for walkers, 1 for ships).
constexpr float kWalkerCell = 0.25f;
constexpr float kShipCell = 1.0f;

// A flat rectangle of two triangles that share the diagonal from vertex 0 to vertex 2. The corners
// are wound so that both normals point up (+y); reversing the index order would turn the surface
// to face down.
NavSurface Plane(const std::string& name, Vector3 centre, float sizeX, float sizeZ) {
    const float x = sizeX * 0.5f, z = sizeZ * 0.5f;
    NavSurface s;
    s.name = name;
    s.vertices = {centre + Vector3{-x, 0, -z}, centre + Vector3{-x, 0, z},
                  centre + Vector3{x, 0, z}, centre + Vector3{x, 0, -z}};
    s.indices = {0, 1, 2, 0, 2, 3};
    return s;
}

// The shape is left at the obstacle's default, unlike in Cylinder, which has to set it. Sizes are
// half extents: the hall's centre at y = 2 with a half height of 2 spans y 0 to 4.
NavObstacle Box(const std::string& name, Vector3 centre, Vector3 halfExtents, float yaw = 0) {
    NavObstacle o;
    o.name = name;
    o.center = centre;
    o.halfExtents = halfExtents;
    o.yaw = yaw;
    return o;
}

// Radius and height are passed through unchecked, so a test can hand in a bad value, such as the
// -1 of the "well", and look at how the build answers.
NavObstacle Cylinder(const std::string& name, Vector3 centre, float radius, float height) {
    NavObstacle o;
    o.name = name;
    o.shape = NavObstacle::Shape::Cylinder;
    o.center = centre;
    o.radius = radius;
    o.height = height;
    return o;
}

// A 40 x 40 ground with a 10 x 10 x 4 building in the middle.
NavBuildInput Town() {
    // Only the walker part of the input is filled. Tests rely on a town having no ship mesh.
    NavBuildInput in;
    in.walkers.surfaces.push_back(Plane("ground", {0, 0, 0}, 40, 40));
    in.walkers.obstacles.push_back(Box("hall", {0, 2, 0}, {kBuildingHalf, 2, kBuildingHalf}));
    return in;
}

// A 100 x 100 sea with a round island of radius 12 in the middle.
NavBuildInput Sea() {
    // Only the ship part is filled, so a walker query on this world has no mesh to ask.
    NavBuildInput in;
    in.ships.surfaces.push_back(Plane("sea", {0, 0, 0}, 100, 100));
    in.ships.obstacles.push_back(Cylinder("island", {0, 0, 0}, 12, 10));
    return in;
}

// How far a point is from the building's footprint (0 inside it).
float OutsideBuilding(Vector3 p) {
    // Each axis gives the overshoot past the wall, clamped to 0 when the point lies between the
    // walls on that axis. The point (8, 0, 9) gives dx 3 and dz 4, so 5; (8, 0, 2) gives dx 3 and
    // dz 0, so 3, the plain distance to the side.
    const float dx = std::max(std::abs(p.x) - kBuildingHalf, 0.0f);
    const float dz = std::max(std::abs(p.z) - kBuildingHalf, 0.0f);
    return std::sqrt(dx * dx + dz * dz);
}

// Compares places on the ground plane and ignores y, so a small height difference between the mesh
// and the drawn surface does not count as a miss. Tests that care about height check y separately.
float Flat(Vector3 a, Vector3 b) { return glm::distance(Vector2{a.x, a.z}, Vector2{b.x, b.z}); }

// GoogleTest makes a new fixture object for each test, so meshes, agents and log entries do not
// carry over from one test to the next.
class NavigationTest : public ::testing::Test {
public:
    void SetUp() override {
        // The sink goes in first, so whatever the scene or the world logs from here on lands in
        // `log`.
        previous_ = Log::SetSink(&log);
        // The static NavMesh queries take no scene argument and work on the current scene, so this
        // one has to be current before a test calls them.
        scene.MakeCurrent();
        scene.SetSystem(Scene::Phase::Navigation, &nav);
    }
    // The sink has to be put back while `log` still exists. The fixture's members are destroyed
    // after TearDown, and anything logged then must not reach a destroyed sink.
    void TearDown() override { Log::SetSink(previous_); }

    // An object at `at` with an agent of `kind`, made inactive and then shown (as a template
    // copy is), so that the agent is placed there on its own mesh.
    NavMeshAgent& Agent(const std::string& name, Vector3 at,
                        NavAgentKind kind = NavAgentKind::Walker) {
        GameObject& o = scene.CreateObject(name);
        // Adding the component to an active object would switch the agent on before its kind is
        // set, and a ship would then be placed as a walker. Keep the position and the kind ahead
        // of the SetActive(true) below.
        o.SetActive(false);
        o.transform().SetPosition(at);
        auto& a = o.AddComponent<NavMeshAgent>();
        a.agentKind = kind;
        // With an acceleration of 20 the agent reaches speed 5 in a quarter of a second, or 15
        // frames. The tests' frame limits build on this: 30 units take a little over 6 seconds.
        a.speed = 5;
        a.acceleration = 20;
        o.SetActive(true);
        return a;
    }

    // Steps until `done` (checked after each frame) or `frames` frames; the frames it took.
    int Run(int frames, const std::function<bool()>& done = {},
            const std::function<void()>& each = {}) {
        // Counting starts at 1, so the result is the number of steps made. If `done` first holds
        // on the very last frame the result equals `frames`, the same as a timeout; callers
        // therefore test for strictly less than the limit.
        for (int i = 1; i <= frames; ++i) {
            scene.Step(kDt);
            // `each` runs after the step and before `done`, so what it changes or records is
            // already seen by the `done` check of the same frame.
            if (each) each();
            if (done && done()) return i;
        }
        return frames;
    }

    // Counts instead of only finding, because several tests need a warning to appear exactly once
    // however often the call that caused it is repeated.
    int Warnings(const std::string& fragment) const {
        int n = 0;
        for (const auto& e : log.entries)
            if (e.level == LogSink::Level::Warning && e.text.find(fragment) != std::string::npos)
                ++n;
        return n;
    }

    // Declared first and so destroyed last of the three: the scene goes first, then the world,
    // then the log.
    CapturingLogSink log;
    DetourNavigationWorld nav;  // before the scene: it must outlive it
    Scene scene;

private:
    // The sink that was in place before the test. It is only borrowed, to be handed back in
    // TearDown.
    LogSink* previous_ = nullptr;
};

// ---- walking to a destination -----------------------------------------------------------

class StoppingDistanceTest : public NavigationTest, public ::testing::WithParamInterface<float> {};

// The straight line from x = -15 to x = 15 runs through the middle of the hall, so arriving at all
// proves that a detour was planned. The limit of 1200 frames is 20 seconds, enough for 100 units
// at speed 5, about three times the way round.
TEST_P(StoppingDistanceTest, WalksRoundTheBuildingAndStopsWithinItsStoppingDistance) {
    ASSERT_TRUE(nav.Build(Town()));
    NavMeshAgent& a = Agent("walker", {-15, 0, 0});
    a.stoppingDistance = GetParam();
    const Vector3 goal{15, 0, 0};  // straight through the building
    ASSERT_TRUE(a.SetDestination(goal));

    // `closest` starts far above any real distance so that the first sample replaces it. `widest`
    // collects the greatest sideways swing, which must pass the wall at |z| = 5.
    float closest = 1e9f, widest = 0;
    // Both conditions are needed for "arrived": an agent whose plan is still pending has no path
    // either, so hasPath() alone would also be false before the walk began.
    const int frames = Run(
        1200, [&] { return !a.pathPending() && !a.hasPath(); },
        [&] {
            const Vector3 p = a.transform().position();
            closest = std::min(closest, OutsideBuilding(p));
            widest = std::max(widest, std::abs(p.z));
        });
    ASSERT_LT(frames, 1200) << "never arrived";
    // The mesh is cut back from the walls by the agent's radius, but only to about a cell, so that
    // one cell is allowed off the radius.
    EXPECT_GE(closest, a.radius - kWalkerCell) << "cut into the building";
    EXPECT_GT(widest, kBuildingHalf) << "went through, not round";
    EXPECT_LE(a.remainingDistance(), a.stoppingDistance + 1e-3f);
    EXPECT_LE(Flat(a.transform().position(), goal), a.stoppingDistance + 0.01f);
    if (a.stoppingDistance == 0) {
        EXPECT_LT(Flat(a.transform().position(), goal), 0.01f);
    }

    // Once there it stays there.
    const Vector3 there = a.transform().position();
    // One more second without a new request. An agent that overshoots and turns back, or creeps on
    // at a low speed, would show up as a changed position or a remaining velocity.
    Run(60);
    EXPECT_LT(glm::distance(a.transform().position(), there), 1e-4f);
    EXPECT_LT(glm::length(a.velocity()), 1e-3f);
    EXPECT_FALSE(a.pathPending());
}

// The 0 case asks for arrival on the point itself, the 1.5 case for halting short of it. Both go
// through the same assertions.
INSTANTIATE_TEST_SUITE_P(Navigation, StoppingDistanceTest, ::testing::Values(0.0f, 1.5f));

// Fixes what callers may read between asking and planning: the request is accepted at once, but
// the path exists only after the next step.
TEST_F(NavigationTest, PathIsPendingFromSettingADestinationUntilTheNextStep) {
    ASSERT_TRUE(nav.Build(Town()));
    NavMeshAgent& a = Agent("walker", {-15, 0, 0});
    EXPECT_FALSE(a.pathPending());
    EXPECT_EQ(a.remainingDistance(), 0.0f);  // nowhere to go

    ASSERT_TRUE(a.SetDestination({15, 0, 0}));
    EXPECT_TRUE(a.pathPending());
    EXPECT_FALSE(a.hasPath());
    // While the length is unknown it reads as infinity, so a caller testing "remaining distance
    // below x" does not take a path still being planned for an arrival. Without a destination it
    // reads 0 instead, as checked above.
    EXPECT_TRUE(std::isinf(a.remainingDistance()));
    EXPECT_LT(Flat(a.destination(), {15, 0, 0}), 1e-3f);

    scene.Step(kDt);
    EXPECT_FALSE(a.pathPending());
    EXPECT_TRUE(a.hasPath());
    // Round the building: longer than the straight 30, shorter than going along its far side.
    EXPECT_GT(a.remainingDistance(), 30.0f);
    // With the corners rounded at 5.5 (wall 5 plus radius 0.5), the way is about 10.98 + 11 +
    // 10.98 = 32.95 units, which fits between 30 and 34.
    EXPECT_LT(a.remainingDistance(), 34.0f);
}

// The leader moves at 3 units a second and the agent at up to 5, so the agent can keep up as long
// as a new destination every frame does not restart its planning for ever.
TEST_F(NavigationTest, DestinationMovedEachFrameIsFollowed) {
    ASSERT_TRUE(nav.Build(Town()));
    NavMeshAgent& a = Agent("follower", {-15, 0, -15});
    a.stoppingDistance = 1;
    Vector3 leader{-12, 0, -15};
    ASSERT_TRUE(a.SetDestination(leader));
    int pending = 0;
    Run(360, {}, [&] {
        // The flag is read before this frame's SetDestination. Read after it, it would be true for
        // a request just made and tell nothing about the step.
        pending += a.pathPending() ? 1 : 0;            // after the step: planned by now
        leader.z = std::min(leader.z + 0.05f, 15.0f);  // 3 units a second up the west side
        a.SetDestination(leader);
    });
    // The last callback set a destination after the last step. This step lets the agent act on it
    // before the distance is measured.
    scene.Step(kDt);
    // It keeps up, a frame or two behind its stopping distance.
    EXPECT_LE(Flat(a.transform().position(), leader), 1.5f);
    EXPECT_EQ(pending, 0) << "a new destination every frame kept the path pending";
}

// The west ground covers x -25 to -5 and the east one x 5 to 25, with nothing across the gap. The
// request is still accepted, since the goal itself lies on the mesh; what is missing is a
// connection.
TEST_F(NavigationTest, DestinationOnAnotherIslandLeadsToTheNearestShore) {
    NavBuildInput in;
    in.walkers.surfaces.push_back(Plane("west", {-15, 0, 0}, 20, 20));
    in.walkers.surfaces.push_back(Plane("east", {15, 0, 0}, 20, 20));
    ASSERT_TRUE(nav.Build(in));
    NavMeshAgent& a = Agent("castaway", {-20, 0, 0});
    ASSERT_TRUE(a.SetDestination({20, 0, 0}));
    EXPECT_LT(Run(600, [&] { return !a.hasPath() && !a.pathPending(); }), 600);
    const Vector3 p = a.transform().position();
    // The shore is at x = -5 and the mesh ends one radius (0.5) before it, hence -5.5.
    EXPECT_NEAR(p.x, -5.5f, 2 * kWalkerCell) << "the west island's east shore";
    EXPECT_NEAR(p.z, 0.0f, 0.5f);
    // The remaining distance is that of the partial path, so it falls to the stopping distance
    // although the goal is still some 25 units away.
    EXPECT_LE(a.remainingDistance(), a.stoppingDistance + 1e-3f);
}

TEST_F(NavigationTest, StoppedAgentHaltsAtOnceKeepsItsPathAndGoesOn) {
    ASSERT_TRUE(nav.Build(Town()));
    NavMeshAgent& a = Agent("deer", {-15, 0, -15});
    ASSERT_TRUE(a.SetDestination({15, 0, -15}));
    // Half a second of walking covers about 2 of the 30 units, which leaves plenty of path to hold
    // on to while stopped.
    Run(30);
    a.isStopped = true;
    // The flag takes effect in a step, so the reference position is taken after one step and not
    // straight after setting it.
    scene.Step(kDt);
    const Vector3 held = a.transform().position();
    Run(60);
    EXPECT_LT(glm::distance(a.transform().position(), held), 1e-4f);
    EXPECT_TRUE(a.hasPath());
    EXPECT_GT(a.remainingDistance(), 10.0f);

    // No new destination is given here: the agent has to finish on the path it kept.
    a.isStopped = false;
    EXPECT_LT(Run(600, [&] { return !a.hasPath() && !a.pathPending(); }), 600);
    EXPECT_LT(Flat(a.transform().position(), {15, 0, -15}), 0.01f);
}

struct TurnCase {
    const char* name;
    bool updateRotation;
    float expectedYaw;  // degrees, after walking toward +x
};

class TurnTest : public NavigationTest, public ::testing::WithParamInterface<TurnCase> {};

// Runs the same walk with and without turning, so a body that turns regardless fails the second
// case and one that does not turn fails the first.
TEST_P(TurnTest, BodyFacesTheWayItWalksOnlyWhenAskedTo) {
    ASSERT_TRUE(nav.Build(Town()));
    NavMeshAgent& a = Agent("walker", {-15, 0, -15});
    a.updateRotation = GetParam().updateRotation;
    // At 360 degrees a second the quarter turn takes 0.25 seconds. The 90 frames below are 1.5
    // seconds, so the turn is over while the agent is still on its 6 second walk.
    a.angularSpeed = 360;
    a.transform().SetRotation(Math::Euler(0, 0, 0));  // facing +z
    ASSERT_TRUE(a.SetDestination({15, 0, -15}));
    Run(90);
    const Vector3 f = a.transform().forward();
    // With x as the first argument the angle is measured from +z towards +x: facing +z gives 0 and
    // facing +x gives 90, matching the expected yaws.
    EXPECT_NEAR(std::atan2(f.x, f.z) * Math::Rad2Deg, GetParam().expectedYaw, 2.0f);
    EXPECT_NEAR(f.y, 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Navigation, TurnTest,
                         ::testing::Values(TurnCase{"turns", true, 90},
                                           TurnCase{"keeps", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- relative moves ---------------------------------------------------------------------

struct PushCase {
    const char* name;
    Vector3 start;
    Vector3 push;  // per frame
};

class MoveTest : public NavigationTest, public ::testing::WithParamInterface<PushCase> {};

// Pushes the agent for 300 frames against an edge, a corner or a wall, and checks the bounds on
// every one of them, since a brief exit that is corrected later would not show in the end
// position.
TEST_P(MoveTest, PushingNeverLeavesTheMesh) {
    ASSERT_TRUE(nav.Build(Town()));
    const PushCase& c = GetParam();
    NavMeshAgent& a = Agent("player", c.start);
    // 0.5 - 0.25 = 0.25, so the agent may come as near as 19.75 to the middle on either axis, but
    // no nearer than that to the ground's edge at 20.
    const float margin = 0.5f - kWalkerCell;  // the mesh keeps the agent radius, to a cell
    Vector3 first = a.transform().position();
    Run(300, {}, [&] {
        // The position is read straight after Move and before the next step, so a move applied at
        // once is held to the same bounds as one carried out by the step. A failed ASSERT leaves
        // only this callback; the run itself goes on.
        a.Move(c.push);
        const Vector3 p = a.transform().position();
        ASSERT_TRUE(a.isOnNavMesh());
        ASSERT_LE(std::abs(p.x), 20 - margin) << "left the ground at " << p.x;
        ASSERT_LE(std::abs(p.z), 20 - margin) << "left the ground at " << p.z;
        ASSERT_GE(OutsideBuilding(p), margin) << "entered the building";
        ASSERT_NEAR(p.y, 0.0f, 0.25f);
    });
    // Without this an agent that ignored Move altogether would pass every bound above.
    EXPECT_GT(glm::distance(a.transform().position(), first), 1.0f) << "did not move at all";
}

// The first three cases press on for many frames with small pushes, so sliding along the border is
// exercised too. The last one asks for 40 units in a frame, as far as the whole ground is wide, so
// the limit has to hold along the way and not only for short steps.
INSTANTIATE_TEST_SUITE_P(
    Navigation, MoveTest,
    ::testing::Values(PushCase{"OutOverTheEastEdge", {18, 0, 2}, {0.2f, 0, 0.02f}},
                      PushCase{"IntoTheNorthEastCorner", {15, 0, 15}, {0.1f, 0, 0.1f}},
                      PushCase{"IntoTheBuilding", {-9, 0, 1}, {0.2f, 0, 0}},
                      PushCase{"OneBigStep", {0, 0, -12}, {0, 0, -40}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two moves before one step must be summed: 0.25 + 0.25 = 0.5 in x and 0 + 0.5 in z, which takes
// (-15, -15) to (-14.5, -14.5). If the last one replaced the first, x would end at -14.75.
TEST_F(NavigationTest, MovesAskedInOneFrameAddUp) {
    ASSERT_TRUE(nav.Build(Town()));
    NavMeshAgent& a = Agent("player", {-15, 0, -15});
    scene.Step(kDt);
    a.Move({0.25f, 0, 0});
    a.Move({0.25f, 0, 0.5f});
    scene.Step(kDt);
    const Vector3 p = a.transform().position();
    EXPECT_NEAR(p.x, -14.5f, 1e-3f);
    EXPECT_NEAR(p.z, -14.5f, 1e-3f);
    // The velocity reports what was really travelled: 0.5 units in 1/60 second is 30 units a
    // second, well above the agent's speed of 5, so relative moves are not held to that speed.
    EXPECT_NEAR(a.velocity().x, 0.5f / kDt, 0.1f);
}

// ---- nearest navigable point ------------------------------------------------------------

struct SampleCase {
    const char* name;
    Vector3 point;
    float maxDistance;
    std::optional<Vector3> expected;
    float tolerance;
};

class SamplePositionTest : public NavigationTest,
                           public ::testing::WithParamInterface<SampleCase> {};

// Walkers get the town and ships get a sea beside it, so a query that mixed up the two meshes
// would find water where it should find nothing.
TEST_P(SamplePositionTest, FindsTheNearestNavigablePointWithinTheDistance) {
    NavBuildInput in = Town();
    // Only the ship half is taken over; assigning the whole input would lose the town.
    in.ships = Sea().ships;
    // Moves the sea to x 40 to 140 at y = -1. The island obstacle keeps its place at the origin
    // and so lies outside this sea.
    in.ships.surfaces[0].vertices = {{40, -1, -50}, {40, -1, 50}, {140, -1, 50}, {140, -1, -50}};
    ASSERT_TRUE(nav.Build(in));
    const SampleCase& c = GetParam();
    const std::optional<Vector3> found = NavMesh::SamplePosition(c.point, c.maxDistance);
    // This has to be fatal: once both sides agree, a found point implies an expected one, and
    // dereferencing both below is valid.
    ASSERT_EQ(found.has_value(), c.expected.has_value())
        << (found ? "found (" + std::to_string(found->x) + ", " + std::to_string(found->y) + ", " +
                        std::to_string(found->z) + ")"
                  : std::string("nothing found"));
    if (found) {
        EXPECT_LE(glm::distance(*found, *c.expected), c.tolerance);
    }
    // Finding nothing is an ordinary answer and must not be logged, unlike the bad arguments of
    // the next test.
    EXPECT_TRUE(log.entries.empty());
}

// The mesh ends at 19.5, one radius inside the ground's edge. From x = 28 that is 8.5 away, within
// 10 but not within 5; from x = 32 it is 12.5 and out of reach. Inside the hall at z = 3 the
// nearest ground is past the wall at z = 5.5, only 2.5 away.
INSTANTIATE_TEST_SUITE_P(
    Navigation, SamplePositionTest,
    ::testing::Values(
        SampleCase{"OnTheGround", {12, 0, -12}, 1, Vector3{12, 0, -12}, 0.05f},
        SampleCase{"AboveTheGround", {12, 4, 12}, 10, Vector3{12, 0, 12}, 0.05f},
        SampleCase{"EightBeyondTheEdge", {28, 0, 0}, 10, Vector3{19.5f, 0, 0}, kWalkerCell + 0.01f},
        SampleCase{"TwelveBeyondTheEdge", {32, 0, 0}, 10, std::nullopt, 0},
        SampleCase{"BeyondASmallerReach", {28, 0, 0}, 5, std::nullopt, 0},
        SampleCase{"InsideTheBuilding", {0, 0, 3}, 10, Vector3{0, 0, 5.5f}, kWalkerCell},
        SampleCase{"BelowTheGround", {0, -9.5f, -12}, 10, Vector3{0, 0, -12}, 0.05f},
        // The sea to the east is a ship mesh: walkers do not find it.
        SampleCase{"OverTheSea", {45, -1, 0}, 10, std::nullopt, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavigationTest, SamplePositionAsksTheMeshOfTheGivenKind) {
    ASSERT_TRUE(nav.Build(Sea()));
    // The island is carved out of the sea with the ship's radius (1.5) around it.
    auto sea = NavMesh::SamplePosition({0, 0, 5}, 20, NavAgentKind::Ship);
    ASSERT_TRUE(sea.has_value());
    EXPECT_NEAR(glm::length(Vector2{sea->x, sea->z}), 13.5f, kShipCell);
    // The sea has no walker mesh, so this is reported as an error, while a mesh with nothing in
    // reach stays silent.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 5}, 20, NavAgentKind::Walker));
    EXPECT_TRUE(log.Contains(LogSink::Level::Error, "no walker navigation mesh"));
    // A negative distance is refused with an error even though the ship mesh exists, so it cannot
    // be mistaken for a plain miss.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 5}, -1, NavAgentKind::Ship));
    EXPECT_TRUE(log.Contains(LogSink::Level::Error, "maxDistance -1"));
}

// ---- walking paths ----------------------------------------------------------------------

// The corners' whole length.
float Length(const std::vector<Vector3>& corners) {
    // The loop starts at the second corner, so an empty or one-corner path gives 0.
    float length = 0;
    for (std::size_t i = 1; i < corners.size(); ++i)
        length += glm::distance(corners[i - 1], corners[i]);
    return length;
}

// The least distance from the building's footprint along the corners' legs (sampled).
float Clearance(const std::vector<Vector3>& corners) {
    // Samples both ends and 99 points between them on each leg; a 30 unit leg is tested every 0.3
    // units. With fewer than two corners no sample is taken and 1e9 comes back, which passes any
    // lower bound, so callers first assert at least two corners.
    float least = 1e9f;
    for (std::size_t i = 1; i < corners.size(); ++i)
        for (int k = 0; k <= 100; ++k)
            least = std::min(least, OutsideBuilding(glm::mix(corners[i - 1], corners[i],
                                                             static_cast<float>(k) / 100)));
    return least;
}

// Queries the world directly, without an agent: the result is the list of corners from start to
// goal. A clear way has exactly two corners, while a detour needs more.
TEST_F(NavigationTest, FindPathGoesStraightInTheOpenAndRoundTheBuildingWhenItIsInTheWay) {
    ASSERT_TRUE(nav.Build(Town()));
    struct Case {
        const char* what;
        Vector3 from, to;
        bool straight;
    };
    for (const Case& c : {Case{"in the open", {-15, 0, -15}, {15, 0, -15}, true},
                          Case{"through the building", {-15, 0, 0}, {15, 0, 0}, false},
                          Case{"from above the ground", {-15, 3, -15}, {15, 0, -15}, true}}) {
        SCOPED_TRACE(c.what);
        // The snap distance of 8 lets an end lie off the mesh; the third case starts 3 above the
        // ground and must be brought down to it.
        const std::vector<Vector3> path = nav.FindPath(c.from, c.to, 8, NavAgentKind::Walker);
        ASSERT_GE(path.size(), 2u);
        EXPECT_LT(Flat(path.front(), c.from), 0.05f) << "it starts where the walker stands";
        EXPECT_LT(Flat(path.back(), c.to), 0.05f) << "and ends at the goal";
        for (const Vector3& p : path) EXPECT_NEAR(p.y, 0, 0.3f) << "on the ground";
        if (c.straight) {
            EXPECT_EQ(path.size(), 2u);
        } else {
            EXPECT_GT(path.size(), 2u);
            EXPECT_GT(Length(path), 31) << "a detour";
            EXPECT_LT(Length(path), 40) << "the short way round";
        }
        // The mesh keeps about a radius from the walls, so corners and legs alike should stay
        // clear. The bound of 0.1 leaves room for the cell size and still catches a leg that
        // crosses the footprint.
        EXPECT_GT(Clearance(path), 0.1f) << "never through the building";
    }
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(NavigationTest, FindPathToAPlaceTheWalkerCannotReachEndsAtTheNearestPointItCan) {
    NavBuildInput in = Town();
    // The ground ends at x = 20, so a gap of 15 units separates it from the islet. The goal can be
    // found on the mesh, yet no way leads there.
    in.walkers.surfaces.push_back(Plane("islet", {40, 0, 0}, 10, 10));  // x 35 to 45
    ASSERT_TRUE(nav.Build(in));
    const std::vector<Vector3> path =
        nav.FindPath({-15, 0, 0}, {40, 0, 0}, 8, NavAgentKind::Walker);
    ASSERT_GE(path.size(), 2u);
    EXPECT_LT(Flat(path.front(), {-15, 0, 0}), 0.05f);
    // The mesh edge is at 19.5; one unit of slack is given inwards, while the upper bound is the
    // end of the ground itself.
    EXPECT_GT(path.back().x, 19.5f - 1) << "at the ground's east edge";
    EXPECT_LT(path.back().x, 20.0f) << "not on the islet";
    // Detour ends a partial walk in the polygon it judges nearest the goal: near the edge's
    // nearest point (20.5 away), not on it.
    EXPECT_LT(Flat(path.back(), {40, 0, 0}), 21.5f);
    EXPECT_GT(Clearance(path), 0.1f);
    EXPECT_TRUE(log.entries.empty());
}

// Separates two kinds of empty result: an end that is merely too far from the mesh is silent,
// while a missing mesh or an unusable argument logs an error.
TEST_F(NavigationTest, FindPathFindsNothingForAnEndOffTheMeshOrABadArgument) {
    ASSERT_TRUE(nav.Build(Town()));
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        Vector3 from, to;
        float snap;
        NavAgentKind kind;
        const char* error;  // empty: none
    };
    // Distances run to the mesh, which ends at 19.5. A start at x = 32 is 12.5 away, over the snap
    // of 10. The goal (27, 27) is 7.5 away on each axis but 10.6 on the slant, so a search that
    // only compared the axes would accept it. At (26, 26), used after the loop, the slant is 9.2
    // and the goal counts.
    for (const Case& c : {
             Case{"a start twelve beyond the edge",
                  {32, 0, 0},
                  {-15, 0, 0},
                  10,
                  NavAgentKind::Walker,
                  ""},
             Case{"a goal beyond a smaller snap",
                  {-15, 0, 0},
                  {28, 0, 0},
                  5,
                  NavAgentKind::Walker,
                  ""},
             // Within 10 of the ground's corner on each axis, but 10.6 away.
             Case{"a goal past the snap across a corner",
                  {-15, 0, 0},
                  {27, 0, 27},
                  10,
                  NavAgentKind::Walker,
                  ""},
             Case{"no ship mesh",
                  {-15, 0, 0},
                  {15, 0, 0},
                  8,
                  NavAgentKind::Ship,
                  "NavMesh.FindPath: there is no ship navigation mesh"},
             Case{"a start that is not a number",
                  {nan, 0, 0},
                  {15, 0, 0},
                  8,
                  NavAgentKind::Walker,
                  "NavMesh.FindPath: an end point or the snap distance"},
             Case{"a negative snap",
                  {-15, 0, 0},
                  {15, 0, 0},
                  -1,
                  NavAgentKind::Walker,
                  "NavMesh.FindPath: an end point or the snap distance"},
         }) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, otherwise an error from an earlier case could satisfy or spoil
        // the check of a later one.
        log.entries.clear();
        EXPECT_TRUE(nav.FindPath(c.from, c.to, c.snap, c.kind).empty());
        if (*c.error)
            EXPECT_TRUE(log.Contains(LogSink::Level::Error, c.error));
        else
            EXPECT_TRUE(log.entries.empty());
    }
    // Within the snap on a slant the goal is found.
    EXPECT_EQ(nav.FindPath({-15, 0, 0}, {26, 0, 26}, 10, NavAgentKind::Walker).size(), 2u);
}

// ---- switching off and placing ----------------------------------------------------------

struct OffCase {
    const char* name;
    std::function<void(NavMeshAgent&, bool)> set;  // switch the agent off (false) or on
};

class SwitchOffTest : public NavigationTest, public ::testing::WithParamInterface<OffCase> {};

// Goes through both ways of switching off, the component's own flag and the object's, since they
// have to leave the agent in the same state.
TEST_P(SwitchOffTest, SwitchedOffAgentStaysPutOutOfTheCrowd) {
    ASSERT_TRUE(nav.Build(Town()));
    NavMeshAgent& a = Agent("hunter", {-15, 0, -15});
    Agent("other", {15, 0, 15});
    ASSERT_TRUE(a.SetDestination({15, 0, -15}));
    Run(30);
    EXPECT_EQ(nav.agentCount(), 2u);

    GetParam().set(a, false);
    const Vector3 held = a.transform().position();
    // The agent leaves the crowd at the moment it is switched off, without waiting for a step, so
    // the others no longer steer round it.
    EXPECT_EQ(nav.agentCount(), 1u);
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_FALSE(a.pathPending());
    EXPECT_FALSE(a.SetDestination({15, 0, 15}));
    // Together with the loop below and the refused destination above this makes 62 requests to an
    // agent that is off, and the log may hold one warning for them.
    a.Move({1, 0, 0});
    Run(60, {}, [&] { a.Move({1, 0, 0}); });
    // Exact equality is meant: nothing may write the position while the agent is off, not even a
    // rounded copy of the same value.
    EXPECT_EQ(a.transform().position(), held);
    EXPECT_EQ(Warnings("'hunter'"), 1) << "said once, not every call";

    // Switched on again, it starts afresh where its object stands.
    a.transform().SetPosition({-10, 0, 10});
    GetParam().set(a, true);
    EXPECT_TRUE(a.isOnNavMesh());
    // The old destination is forgotten with the old place in the crowd, so the agent must stand
    // still in the half second below instead of setting off for (15, 0, -15).
    EXPECT_FALSE(a.hasPath());
    EXPECT_EQ(a.remainingDistance(), 0.0f);
    Run(30);
    EXPECT_LT(Flat(a.transform().position(), {-10, 0, 10}), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Navigation, SwitchOffTest,
    ::testing::Values(OffCase{"Disabled", [](NavMeshAgent& a, bool on) { a.SetEnabled(on); }},
                      OffCase{"ObjectInactive",
                              [](NavMeshAgent& a, bool on) { a.gameObject().SetActive(on); }}),
    [](const auto& info) { return std::string(info.param.name); });

struct PlaceCase {
    const char* name;
    // Moves the agent's object to (-15, 0, 15) behind the agent's back.
    std::function<void(NavigationTest&, NavMeshAgent&)> move;
};

class PlacedTest : public NavigationTest, public ::testing::WithParamInterface<PlaceCase> {};

// The transform is changed from outside while the crowd holds its own idea of where the agent is.
// The new place has to win, and the walk to the old goal has to go on although SetDestination is
// not called again.
TEST_P(PlacedTest, AgentMovedByOthersContinuesFromItsNewPlace) {
    ASSERT_TRUE(nav.Build(Town()));
    NavMeshAgent& a = Agent("fighter", {-15, 0, -15});
    const Vector3 goal{15, 0, 15};
    ASSERT_TRUE(a.SetDestination(goal));
    Run(60);
    GetParam().move(*this, a);
    scene.Step(kDt);
    // In the step after the move the agent may already walk one frame's worth, 5 / 60 = 0.083
    // units, so that much is allowed besides the usual tolerance.
    EXPECT_LT(Flat(a.transform().position(), {-15, 0, 15}), 5 * kDt + 0.01f)
        << "went back to where the crowd had it";
    EXPECT_TRUE(a.isOnNavMesh());
    // From (-15, 15) to (15, 15) is 30 units, about 360 frames. The limit of 420 used below would
    // not cover walking back from the old route first.
    const int frames = Run(600, [&] { return !a.hasPath() && !a.pathPending(); });
    EXPECT_LT(frames, 600);
    EXPECT_LT(Flat(a.transform().position(), goal), 0.01f);
    // Straight along the north side: about 6 seconds at 5 units a second.
    EXPECT_LT(frames, 7 * 60) << "did not continue from the new place";
}

INSTANTIATE_TEST_SUITE_P(
    Navigation, PlacedTest,
    ::testing::Values(PlaceCase{"PositionSet",
                                [](NavigationTest&, NavMeshAgent& a) {
                                    a.transform().SetPosition({-15, 0, 15});
                                }},
                      PlaceCase{"ReparentedWithoutKeepingItsPlace",
                                [](NavigationTest& t, NavMeshAgent& a) {
                                    GameObject& holder = t.scene.CreateObject("holder");
                                    holder.transform().SetPosition({-15, 0, 15});
                                    // The local position is zeroed before reparenting without
                                    // keeping the world place, so the object lands exactly on the
                                    // holder at (-15, 0, 15). Its world position changes through
                                    // the parent, with no SetPosition call on the agent's own
                                    // transform.
                                    a.transform().localPosition = Vector3{0, 0, 0};
                                    a.transform().SetParent(&holder.transform(), false);
                                }},
                      PlaceCase{"Warped",
                                [](NavigationTest&, NavMeshAgent& a) {
                                    // Warps to half a unit above the ground; the agent must come
                                    // down to the mesh at once, before any step.
                                    ASSERT_TRUE(a.Warp({-15, 0.5f, 15}));
                                    EXPECT_LT(Flat(a.transform().position(), {-15, 0, 15}), 1e-3f);
                                    EXPECT_NEAR(a.transform().position().y, 0, 0.05f);
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- ships ------------------------------------------------------------------------------

TEST_F(NavigationTest, ShipCannotEnterTheIsland) {
    ASSERT_TRUE(nav.Build(Sea()));
    NavMeshAgent& ship = Agent("ship", {-30, 0, 0.5f}, NavAgentKind::Ship);
    ASSERT_TRUE(ship.isOnNavMesh());
    // 12 + 1.5 - 1 = 12.5, measured from the origin, which is the island's middle.
    const float keep = 12 + 1.5f - kShipCell;  // island radius + ship radius, to a cell
    // Kept over both legs of the test and not reset, so the second check also covers the sail
    // round to the far side.
    float closest = 1e9f;
    auto watch = [&] {
        const Vector3 p = ship.transform().position();
        closest = std::min(closest, glm::length(Vector2{p.x, p.z}));
    };
    // Sailed straight at it...
    Run(300, {}, [&] {
        // 10 units a second for 5 seconds makes 50 units of push, while the shore is only about
        // 16.5 away. Most of the run is therefore spent pressing against the coast.
        ship.Move({10 * kDt, 0, 0});
        watch();
    });
    EXPECT_GE(closest, keep);
    EXPECT_GT(ship.transform().position().x, -15.0f) << "did not sail up to the shore";
    // ...and sent to the far side, it goes round.
    ASSERT_TRUE(ship.SetDestination({30, 0, 0}));
    EXPECT_LT(Run(
                  900, [&] { return !ship.hasPath() && !ship.pathPending(); }, watch),
              900);
    EXPECT_LT(Flat(ship.transform().position(), {30, 0, 0}), 0.01f);
    EXPECT_GE(closest, keep);
    // The nearest water is about 13.5 units from the middle, too far for the destination to be
    // brought onto the mesh.
    EXPECT_FALSE(ship.SetDestination({0, 0, 0})) << "the island's middle is no water";
}

TEST_F(NavigationTest, WalkersAndShipsKeepToTheirOwnMeshes) {
    NavBuildInput in = Town();
    in.ships = Sea().ships;
    // The sea now covers x 50 to 150, one unit below the land. The island has to be moved by the
    // same amount, or it would no longer be in the water.
    for (auto& v : in.ships.surfaces[0].vertices) v += Vector3{100, -1, 0};  // sea to the east
    in.ships.obstacles[0].center = {100, -1, 0};
    ASSERT_TRUE(nav.Build(in));
    NavMeshAgent& ship = Agent("ship", {70, -1, 0}, NavAgentKind::Ship);
    NavMeshAgent& walker = Agent("walker", {15, 0, 15});
    EXPECT_TRUE(ship.isOnNavMesh());
    EXPECT_TRUE(walker.isOnNavMesh());
    EXPECT_FALSE(walker.SetDestination({70, -1, 0}));
    Run(120, {}, [&] {
        // 120 frames push each agent 20 units: the ship from 70 towards 50 and the walker from 15
        // towards 35. Both would leave their meshes if nothing held them.
        ship.Move({-10 * kDt, 0, 0});  // toward the land: the sea ends first
        walker.Move({10 * kDt, 0, 0});
    });
    // The sea starts at 50 and its mesh one ship radius further in, less a cell: 50.5. For the
    // walker the same sum on the land's side gives 19.75.
    EXPECT_GE(ship.transform().position().x, 50 + 1.5f - kShipCell);
    EXPECT_LE(walker.transform().position().x, 20 - 0.5f + kWalkerCell);
}

// ---- bad input --------------------------------------------------------------------------

struct NoGroundCase {
    const char* name;
    // A function and not a ready surface, so the geometry is made inside the test that uses it.
    std::function<NavSurface()> surface;
    const char* reason;  // a fragment of the build error
};

class NoGroundTest : public NavigationTest, public ::testing::WithParamInterface<NoGroundCase> {};

// A failed build must leave a usable state: no mesh, an error with its reason, and agents that can
// still be created and asked to move without going anywhere.
TEST_P(NoGroundTest, GeometryWithoutNavigableGroundIsReportedAndAgentsStayPut) {
    NavBuildInput in;
    in.walkers.surfaces.push_back(GetParam().surface());
    EXPECT_FALSE(nav.Build(in));
    EXPECT_FALSE(nav.hasMesh(NavAgentKind::Walker));
    EXPECT_TRUE(log.Contains(LogSink::Level::Error, "walker mesh")) << log.entries.size();
    EXPECT_TRUE(log.Contains(LogSink::Level::Error, GetParam().reason));

    NavMeshAgent& a = Agent("miner", {1, 0, 1});
    // Ten frames of moves on an unplaced agent; the position must stay bit for bit the same and
    // the complaint must come once.
    Run(10, {}, [&] { a.Move({1, 0, 0}); });
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_FALSE(a.SetDestination({2, 0, 2}));
    EXPECT_EQ(a.transform().position(), Vector3(1, 0, 1));
    EXPECT_EQ(Warnings("'miner' cannot be placed"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Navigation, NoGroundTest,
    ::testing::Values(NoGroundCase{"OnlyAWall",
                                   [] {
                                       // An upright rectangle in the plane z = 0: valid triangles,
                                       // but no face that can be stood on.
                                       NavSurface s;
                                       s.name = "wall";
                                       s.vertices = {{0, 0, 0}, {0, 5, 0}, {5, 5, 0}, {5, 0, 0}};
                                       s.indices = {0, 1, 2, 0, 2, 3};
                                       return s;
                                   },
                                   "no navigable ground"},
                      NoGroundCase{"NarrowerThanAnAgent",
                                   [] {
                                       // The agent's radius of 0.5 is taken off both long sides,
                                       // 1.0 in all, and the ledge is only 0.6 wide.
                                       return Plane("ledge", {0, 0, 0}, 0.6f, 20);
                                   },
                                   "nothing is left wide enough"},
                      NoGroundCase{
                          "IndexOutOfRange",
                          [] {
                              NavSurface s = Plane("broken", {0, 0, 0}, 20, 20);
                              // Index 4 belongs to the second triangle. The first one is still
                              // sound, but the expected message leaves out the whole surface.
                              s.indices[4] = 7;
                              return s;
                          },
                          "surface 'broken' left out: index 4 (7) is outside its 4 vertices"},
                      NoGroundCase{"NotANumber",
                                   [] {
                                       NavSurface s = Plane("holey", {0, 0, 0}, 20, 20);
                                       // A single bad height is enough to leave out the surface,
                                       // and the message names the vertex by its index.
                                       s.vertices[2].y = std::nanf("");
                                       return s;
                                   },
                                   "surface 'holey' left out: vertex 2"}),
    [](const auto& info) { return std::string(info.param.name); });

// One bad obstacle costs only itself: Build still succeeds, the error is logged, and the good
// obstacle is carved as usual.
TEST_F(NavigationTest, BadObstacleIsLeftOutAndTheRestBuilt) {
    NavBuildInput in = Town();
    in.walkers.obstacles.push_back(Cylinder("well", {10, 0, 10}, -1, 2));
    EXPECT_TRUE(nav.Build(in));
    EXPECT_TRUE(log.Contains(LogSink::Level::Error,
                             "obstacle 'well' left out: its radius -1 is not positive"));
    // The reach of 0.1 shows that the ground under the "well" is whole. In the hall's middle the
    // nearest ground is 5.5 away, so a reach of 1 finds nothing.
    EXPECT_TRUE(NavMesh::SamplePosition({10, 0, 10}, 0.1f).has_value());
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 1).has_value()) << "the hall is carved";
}

TEST_F(NavigationTest, ShipOutsideTheSeaStaysPutAndSaysSoOnce) {
    ASSERT_TRUE(nav.Build(Sea()));
    NavMeshAgent& ship = Agent("drifter", {500, 0, 0}, NavAgentKind::Ship);
    // The sea ends at x = 50, so the ship is far from any water. It fails to be placed throughout
    // these 30 frames, but the warning is given once.
    Run(30, {}, [&] { ship.Move({1, 0, 0}); });
    EXPECT_FALSE(ship.isOnNavMesh());
    EXPECT_EQ(ship.transform().position(), Vector3(500, 0, 0));
    EXPECT_EQ(Warnings("'drifter' cannot be placed"), 1);
    EXPECT_TRUE(log.Contains(LogSink::Level::Warning, "ship navigation mesh"));
    EXPECT_EQ(nav.agentCount(), 0u);

    // Brought into the sea, it is placed there.
    ship.transform().SetPosition({-30, 0, 0});
    // Placing is tried again in a step once the object stands elsewhere; the agent need not be
    // switched off and on.
    scene.Step(kDt);
    EXPECT_TRUE(ship.isOnNavMesh());
    EXPECT_EQ(nav.agentCount(), 1u);
}

// A followed point that moves a little each frame is looked up cheaply while it stays over
// the same polygon; wherever it goes (across polygons, over the building, up in the air, off
// the ground) the destination is the mesh point a fresh search gives.
TEST_F(NavigationTest, AFollowedPointGetsTheMeshPointAFreshSearchGives) {
    ASSERT_TRUE(nav.Build(Town()));
    NavMeshAgent& a = Agent("chaser", {-15, 0, -15});
    int checked = 0, refused = 0;
    for (int f = 0; f < 600; ++f) {
        const float t = static_cast<float>(f) / 600.0f;
        // A loop through the town and the hall, rising and falling, and out over the edge.
        const Vector3 target{-30 + 60 * t, 3.0f * std::sin(t * 20), 8 * std::sin(t * 9)};
        const bool set = a.SetDestination(target);
        // The reach of 5 has to match the one SetDestination uses, since the two answers are
        // compared point for point below.
        const auto fresh = NavMesh::SamplePosition(target, 5);
        if (!set) {
            ++refused;
            // A refusal is right when the fresh search finds nothing too. Right at the limit of 5
            // the two may round differently, so only a point found within 4.99 counts as a
            // contradiction.
            EXPECT_FALSE(fresh.has_value() && glm::distance(*fresh, target) < 4.99f) << f;
            continue;
        }
        ASSERT_TRUE(fresh.has_value()) << f;
        EXPECT_LT(glm::distance(a.destination(), *fresh), 1e-3f) << f;
        ++checked;
        scene.Step(kDt);
    }
    // Guards against an empty test: x runs from -30 to 30 and is within reach of the mesh for at
    // most about 490 of the 600 frames, so more than 400 comparisons must have happened.
    EXPECT_GT(checked, 400);
    EXPECT_GT(refused, 0);  // beyond the ground's edge
}

// Asked for a point off the mesh an agent keeps its course silently: it is an ordinary
// request (a chased body jumping over the sea), not a fault to report.
TEST_F(NavigationTest, DestinationOffTheMeshIsRefusedAndTheOldCourseKept) {
    ASSERT_TRUE(nav.Build(Town()));
    NavMeshAgent& a = Agent("scout", {-15, 0, -15});
    ASSERT_TRUE(a.SetDestination({15, 0, -15}));
    Run(10);
    int refused = 0;
    Run(
        600, [&] { return !a.hasPath() && !a.pathPending(); },
        [&] {
            // Asks for a point 80 units beyond the edge after every step. If a refusal dropped the
            // path, `done` would hold on the first frame and the count below would stay at 1.
            refused += a.SetDestination({100, 0, 0}) ? 0 : 1;
        });
    EXPECT_GT(refused, 60);
    EXPECT_LT(Flat(a.transform().position(), {15, 0, -15}), 0.01f);
    EXPECT_EQ(log.Count(LogSink::Level::Warning), 0);
}

// A crowd holds at first what the build settings say; more agents make it grow, and those
// already walking go on from where they were, on their paths, without a word. Grown beyond
// its first size, agents far from the camera are steered more cheaply: they arrive too.
class GrowingCrowdTest : public NavigationTest, public ::testing::WithParamInterface<float> {};

// Runs with the camera overhead and 500 units away, so both the full and the coarse steering have
// to survive the crowd growing under way.
TEST_P(GrowingCrowdTest, AFullCrowdGrowsAndEveryAgentWalksOn) {
    GameObject& eye = scene.CreateObject("camera");
    eye.transform().SetPosition({GetParam(), 20, 0});
    eye.AddComponent<Camera>();
    NavBuildInput in = Town();
    // Set before Build, since the crowd takes its first size from the build input. Four is small
    // enough for 17 agents to outgrow it several times.
    in.walkers.agent.maxAgents = 4;
    ASSERT_TRUE(nav.Build(in));
    std::vector<NavMeshAgent*> agents;
    const auto add = [&](int i) {
        // Starts are 2 units apart along the west side and goals are mirrored in z, so the agents
        // cross each other's way instead of walking in parallel.
        const float z = -16 + 2.0f * static_cast<float>(i);
        NavMeshAgent& a = Agent("walker " + std::to_string(i), {-15, 0, z});
        EXPECT_TRUE(a.isOnNavMesh()) << i;
        EXPECT_TRUE(a.SetDestination({15, 0, -z})) << i;
        agents.push_back(&a);
    };
    for (int i = 0; i < 4; ++i) add(i);
    Run(30);
    std::vector<Vector3> before;
    // Only the first four are recorded: they are the ones already walking when the crowd grows,
    // and they must neither jump nor lose their path.
    for (NavMeshAgent* a : agents) before.push_back(a->transform().position());
    for (int i = 4; i < 17; ++i) add(i);  // grows twice: to 8, then 16, then 32
    EXPECT_EQ(nav.agentCount(), 17u);
    scene.Step(kDt);
    for (std::size_t i = 0; i < before.size(); ++i) {
        // A far agent is steered a few frames at a time.
        EXPECT_LT(Flat(agents[i]->transform().position(), before[i]),
                  0.1f + 5 * DetourNavigationWorld::kFarStep)
            << "jumped: " << i;
        EXPECT_TRUE(agents[i]->hasPath()) << "lost its path: " << i;
    }
    // 30 seconds for walks of some 30 to 45 units leaves time for the agents to hold each other
    // up. The run ends once no agent has a pending or current path.
    Run(1800, [&] {
        for (NavMeshAgent* a : agents)
            if (a->pathPending() || a->hasPath()) return false;
        return true;
    });
    // Agents may end beside their goals because others stand close by, so a whole unit is allowed.
    for (std::size_t i = 0; i < agents.size(); ++i)
        EXPECT_LT(Flat(agents[i]->transform().position(), agents[i]->destination()), 1.0f)
            << "did not arrive: " << i;
    EXPECT_EQ(log.Count(LogSink::Level::Warning), 0);
    EXPECT_EQ(log.Count(LogSink::Level::Error), 0);
}

// A crowd grown in mid-walk, while its agents avoid each other among pillars, steers every
// one of them exactly as the crowd it replaced would have.
TEST_F(NavigationTest, AGrownCrowdSteersEveryAgentAsTheOldOneWould) {
    // One complete run in a world of its own, with or without growing the crowd. The result lists
    // 20 positions for each frame in agent order, so entry i belongs to frame i / 20 and walker i
    // % 20.
    const auto walk = [](bool grow) {
        CapturingLogSink quiet;
        LogSink* previous = Log::SetSink(&quiet);
        DetourNavigationWorld world;
        Scene town;
        town.MakeCurrent();
        town.SetSystem(Scene::Phase::Navigation, &world);
        NavBuildInput in;
        in.walkers.surfaces.push_back(Plane("ground", {0, 0, 0}, 60, 60));
        for (int x = -2; x <= 2; ++x)
            for (int z = -2; z <= 2; ++z)
                in.walkers.obstacles.push_back(Cylinder(
                    "pillar", {8.0f * static_cast<float>(x), 2, 8.0f * static_cast<float>(z)}, 1.5f,
                    4));
        EXPECT_TRUE(world.Build(in));
        std::vector<NavMeshAgent*> agents;
        for (int i = 0; i < 20; ++i) {
            // Two files crossing through each other and the pillars.
            const float side = i % 2 == 0 ? -1.0f : 1.0f;
            const float z = -19 + 2.0f * static_cast<float>(i);
            GameObject& o = town.CreateObject("walker " + std::to_string(i));
            // The walkers stand alternately at x = -27 and x = 27, with z going up by 2 from -19
            // to 19.
            o.transform().SetPosition({27 * side, 0, z});
            auto& a = o.AddComponent<NavMeshAgent>();
            a.speed = 5;
            a.acceleration = 20;
            agents.push_back(&a);
        }
        std::vector<Vector3> track;
        for (int f = 0; f < 600; ++f) {
            // Destinations are given after the first step. Each goal is mirrored in x, with z
            // turned round and halved: (-27, -19) is sent to (27, 9.5), which squeezes both files
            // towards the middle.
            if (f == 1) {
                for (NavMeshAgent* a : agents) {
                    const Vector3 at = a->transform().position();
                    EXPECT_TRUE(a->SetDestination({-at.x, 0, -at.z * 0.5f}));
                }
            }
            // Growing is forced before the step at 0.5, 1.5 and 2.5 seconds, while the walkers are
            // on their way. This is the only difference between the two runs.
            if (grow && (f == 30 || f == 90 || f == 150)) {
                EXPECT_TRUE(world.GrowCrowd(NavAgentKind::Walker));
            }
            town.Step(kDt);
            for (NavMeshAgent* a : agents) track.push_back(a->transform().position());
        }
        EXPECT_EQ(quiet.Count(LogSink::Level::Error), 0);
        Log::SetSink(previous);
        return track;
    };
    const std::vector<Vector3> kept = walk(false);
    const std::vector<Vector3> grown = walk(true);
    ASSERT_EQ(kept.size(), grown.size());
    std::size_t moved = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        // Compared for exact equality, because a small difference in steering state would grow
        // over the frames. The first mismatch names the frame and the walker.
        ASSERT_EQ(kept[i], grown[i]) << "frame " << i / 20 << ", walker " << i % 20;
        // Compares with the same walker one frame earlier, 20 entries back. The count must pass
        // half of the 12000 entries, otherwise two runs in which nobody moved would also agree.
        moved += i >= 20 && kept[i] != kept[i - 20] ? 1 : 0;
    }
    EXPECT_GT(moved, kept.size() / 2);
}

// The camera above the town (every agent steered in full) and far off (every agent coarse).
INSTANTIATE_TEST_SUITE_P(Navigation, GrowingCrowdTest, ::testing::Values(0.0f, 500.0f));

// Crowds of a level's size are steered in full wherever an awake agent of a normal game
// walks; only agents farther from the camera than that (every island kept awake) are steered
// coarsely, and those standing with nothing near them are left still. They all arrive.
struct DetailCase {
    // The camera's place along x. The walkers keep to about x -15 to 15, so at 500 each is some
    // 485 units away or more.
    float cameraX;
    bool coarse;
};

class DetailTest : public NavigationTest, public ::testing::WithParamInterface<DetailCase> {};

TEST_P(DetailTest, FarAgentsAloneAreSteeredCoarselyAndEveryAgentArrives) {
    GameObject& eye = scene.CreateObject("camera");
    eye.transform().SetPosition({GetParam().cameraX, 20, 0});
    eye.AddComponent<Camera>();
    ASSERT_TRUE(nav.Build(Town()));
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 12; ++i) {
        // Two groups of six, with z from -16 to -6 and from 6 to 16. The extra 10 leaves out the
        // strip in which the hall lies.
        const float z = -16 + 2.0f * static_cast<float>(i) + (i >= 6 ? 10.0f : 0.0f);
        NavMeshAgent& a = Agent("walker " + std::to_string(i), {-15, 0, z});
        ASSERT_TRUE(a.SetDestination({15, 0, -z}));
        agents.push_back(&a);
    }
    // The highest number seen over the run. It must reach all twelve in the far case and stay 0 in
    // the others, so even one coarse frame near the camera fails.
    std::size_t mostCoarse = 0;
    Run(
        1800,
        [&] {
            for (NavMeshAgent* a : agents)
                if (a->pathPending() || a->hasPath()) return false;
            return true;
        },
        [&] { mostCoarse = std::max(mostCoarse, nav.coarseAgentCount()); });
    for (std::size_t i = 0; i < agents.size(); ++i)
        EXPECT_LT(Flat(agents[i]->transform().position(), agents[i]->destination()), 1.0f)
            << "did not arrive: " << i;
    EXPECT_EQ(mostCoarse, GetParam().coarse ? agents.size() : 0u);
    // After arriving, the agents need a few steps of standing before far ones can be left still.
    Run(10);
    if (GetParam().coarse)
        EXPECT_GT(nav.stillAgentCount(), 0u);
    else
        EXPECT_EQ(nav.stillAgentCount(), 0u);
    EXPECT_EQ(log.Count(LogSink::Level::Warning), 0);
}

// Above the town; as far off as an awake island's people of a normal game ever are; far
// beyond that (the town is 40 units across).
INSTANTIATE_TEST_SUITE_P(Navigation, DetailTest,
                         ::testing::Values(DetailCase{0, false},
                                           DetailCase{DetourNavigationWorld::kFarReach - 21, false},
                                           DetailCase{500, true}));

// A still agent is steered again as soon as a walker comes near it, and makes way.
TEST_F(NavigationTest, AStillAgentMakesWayForAWalker) {
    GameObject& eye = scene.CreateObject("camera");
    // Far enough away for coarse steering, without which no agent is left still and the test would
    // have nothing to wake.
    eye.transform().SetPosition({500, 20, 0});
    eye.AddComponent<Camera>();
    ASSERT_TRUE(nav.Build(Town()));
    // Stands 0.4 beside the walker's line at z = -12. Two agents of radius 0.5 need 1.0 between
    // their centres, so the walker cannot pass without one of them giving way.
    NavMeshAgent& standing = Agent("standing", {0, 0, -11.6f});
    Run(10);
    // Has to hold before the walker appears, otherwise the zero count looked for later would prove
    // nothing.
    ASSERT_EQ(nav.stillAgentCount(), 1u);
    const Vector3 stood = standing.transform().position();
    NavMeshAgent& walker = Agent("walker", {-15, 0, -12});
    ASSERT_TRUE(walker.SetDestination({15, 0, -12}));
    bool stirred = false;
    Run(
        1200, [&] { return !walker.pathPending() && !walker.hasPath(); },
        [&] { stirred = stirred || nav.stillAgentCount() == 0; });
    EXPECT_TRUE(stirred);
    EXPECT_LT(Flat(walker.transform().position(), {15, 0, -12}), 1.0f);
    EXPECT_GT(Flat(standing.transform().position(), stood), 0.01f) << "was not pushed aside";
}

// Two thousand characters: the crowd grows to hold them, and every one of them walks.
TEST_F(NavigationTest, TwoThousandAgentsArePlacedAndWalkWithoutAWord) {
    GameObject& eye = scene.CreateObject("camera");
    eye.transform().SetPosition({0, 20, 0});
    eye.AddComponent<Camera>();
    NavBuildInput in;
    in.walkers.surfaces.push_back(Plane("ground", {0, 0, 0}, 200, 200));
    ASSERT_TRUE(nav.Build(in));
    std::vector<NavMeshAgent*> agents;
    std::vector<Vector3> from;
    for (int i = 0; i < 2000; ++i) {
        // A grid of 50 columns and 40 rows; i / 50 is a whole-number division that gives the row.
        // It covers x -90 to 8 and z -90 to 85.5, and 80 units further east the goals reach x =
        // 88, still on the ground that ends at 100.
        const Vector3 at{-90 + 2.0f * static_cast<float>(i % 50), 0,
                         -90 + 4.5f * static_cast<float>(i / 50)};
        NavMeshAgent& a = Agent("walker " + std::to_string(i), at);
        ASSERT_TRUE(a.isOnNavMesh()) << i;
        ASSERT_TRUE(a.SetDestination(at + Vector3{80, 0, 0})) << i;
        agents.push_back(&a);
        from.push_back(at);
    }
    EXPECT_EQ(nav.agentCount(), 2000u);
    // Two seconds at speed 5 make a little over 9 units with the start-up, so the 5 asked for
    // below leaves room for neighbours in the way.
    Run(120);
    int walked = 0;
    for (std::size_t i = 0; i < agents.size(); ++i)
        walked += agents[i]->transform().position().x - from[i].x > 5.0f ? 1 : 0;
    EXPECT_EQ(walked, 2000);
    EXPECT_GT(nav.coarseAgentCount(), 0u) << "the far ones of a grown crowd";
    EXPECT_EQ(log.Count(LogSink::Level::Warning), 0);
    EXPECT_EQ(log.Count(LogSink::Level::Error), 0);
}

TEST_F(NavigationTest, AgentWithoutAWorldSaysSoAndStaysPut) {
    Scene bare;
    // The bare scene is made current without a navigation system, so both the agent and the static
    // query have to cope with finding none.
    bare.MakeCurrent();
    GameObject& o = bare.CreateObject("lonely");
    auto& a = o.AddComponent<NavMeshAgent>();
    EXPECT_FALSE(a.SetDestination({1, 0, 1}));
    a.Move({1, 0, 0});
    bare.Step(kDt);
    EXPECT_EQ(o.transform().position(), Vector3(0, 0, 0));
    EXPECT_TRUE(
        log.Contains(LogSink::Level::Warning, "'lonely': the scene has no navigation world"));
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 1));
    EXPECT_TRUE(log.Contains(LogSink::Level::Error, "no navigation world"));
    // The bare scene ends with this test body, so the fixture's own scene is made current again
    // first.
    scene.MakeCurrent();
}

TEST_F(NavigationTest, BadAgentValuesAreReportedOnceAndReplaced) {
    ASSERT_TRUE(nav.Build(Town()));
    NavMeshAgent& a = Agent("odd", {-15, 0, -15});
    // Changed on an agent that is already placed, so the values have to be checked when they are
    // used and not only when the agent is switched on.
    a.speed = std::nanf("");
    a.radius = -2;
    ASSERT_TRUE(a.SetDestination({15, 0, -15}));
    Run(30);
    // Two bad values over 30 frames still give one error, and the walk request itself is accepted.
    EXPECT_EQ(log.Count(LogSink::Level::Error), 1);
    EXPECT_TRUE(log.Contains(LogSink::Level::Error, "'odd': speed nan"));
    EXPECT_LT(Flat(a.transform().position(), {-15, 0, -15}), 0.01f) << "a speed of 0 stands";
}

// ---- meshes replaced, scene reloaded ----------------------------------------------------

TEST_F(NavigationTest, NewMeshesReplaceTheOldOnesAndAgentsStandOnThem) {
    ASSERT_TRUE(nav.Build(Town()));
    NavMeshAgent& a = Agent("walker", {-15, 0, -15});
    ASSERT_TRUE(a.SetDestination({15, 0, -15}));
    Run(10);
    NavBuildInput raised;
    raised.walkers.surfaces.push_back(Plane("terrace", {0, 1, 0}, 40, 40));
    // Building again while an agent is on its way replaces its mesh beneath it. The agent is on
    // the new mesh before any step and keeps its destination, since none is given again.
    ASSERT_TRUE(nav.Build(raised));
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_FALSE(nav.hasMesh(NavAgentKind::Ship));
    // No building any more: straight across, at the new height.
    EXPECT_LT(Run(600, [&] { return !a.hasPath() && !a.pathPending(); }), 600);
    EXPECT_NEAR(a.transform().position().y, 1.0f, 0.05f);
    EXPECT_LT(Flat(a.transform().position(), {15, 0, -15}), 0.01f);

    // Clearing removes the agents from the crowd along with the meshes, but the component stays
    // and reads as off the mesh.
    nav.Clear();
    EXPECT_FALSE(nav.hasMesh(NavAgentKind::Walker));
    EXPECT_EQ(nav.agentCount(), 0u);
    EXPECT_FALSE(a.isOnNavMesh());
}

TEST_F(NavigationTest, ADestinationAskedAgainAfterARebuildIsLookedUpOnTheNewMesh) {
    // The yard is the town's south-west quarter: the far corner is off it.
    NavBuildInput yard;
    // Covers x -20 to 0 and z -20 to 0, so the corner at x = 15 is more than 15 units from it.
    yard.walkers.surfaces.push_back(Plane("yard", {-10, 0, -10}, 20, 20));
    const Vector3 corner{15, 0, -15};
    ASSERT_TRUE(nav.Build(yard));
    NavMeshAgent& a = Agent("walker", {-15, 0, -15});
    EXPECT_FALSE(a.SetDestination(corner));
    ASSERT_TRUE(nav.Build(Town()));
    // The same point was refused a moment ago. An answer remembered from the old mesh would refuse
    // it again; the last lines check the opposite, an accepted point that has to be refused.
    EXPECT_TRUE(a.SetDestination(corner));
    EXPECT_LT(Run(600, [&] { return !a.hasPath() && !a.pathPending(); }), 600);
    EXPECT_LT(Flat(a.transform().position(), corner), 0.01f);
    ASSERT_TRUE(nav.Build(yard));
    EXPECT_FALSE(a.SetDestination(corner));
}

TEST_F(NavigationTest, SceneReloadLeavesNoAgentsBehind) {
    ASSERT_TRUE(nav.Build(Town()));
    // The function passed to Load is the recipe for the scene and runs again on a reload, so the
    // walker after it is a new object.
    scene.Load([](Scene& s) {
        GameObject& o = s.CreateObject("walker");
        o.transform().SetPosition({-15, 0, -15});
        o.AddComponent<NavMeshAgent>();
    });
    EXPECT_EQ(nav.agentCount(), 1u);
    // Only asks for the reload; it is carried out in the step below.
    scene.RequestReload();
    scene.Step(kDt);
    // The reload dropped the meshes with the agents; the rebuilt agent waits for new ones.
    EXPECT_FALSE(nav.hasMesh(NavAgentKind::Walker));
    EXPECT_EQ(nav.agentCount(), 0u);
    ASSERT_TRUE(nav.Build(Town()));
    // The walker made by the reload found no mesh to stand on. Building places it straight away,
    // without a step or a call on the agent.
    EXPECT_EQ(nav.agentCount(), 1u);
}

// ---- many agents ------------------------------------------------------------------------

// Two groups swapping sides round the building; the positions they end at.
std::vector<Vector3> Crossing() {
    // Each run logs into its own sink, so messages from the crossing do not end up in the
    // fixture's log.
    CapturingLogSink quiet;
    LogSink* previous = Log::SetSink(&quiet);
    std::vector<Vector3> out;
    {
        // The inner block ends the scene and the world, in that order, while the quiet sink is
        // still in place.
        DetourNavigationWorld nav;
        Scene scene;
        scene.MakeCurrent();
        scene.SetSystem(Scene::Phase::Navigation, &nav);
        nav.Build(Town());
        std::vector<NavMeshAgent*> agents;
        for (int i = 0; i < 12; ++i) {
            const float side = i < 6 ? -1.0f : 1.0f;
            GameObject& o = scene.CreateObject("a" + std::to_string(i));
            // Each group stands in a row of six with z from -5 to 5. The goals are on the other
            // side with z mirrored, so the agent at (-15, -5) heads for (15, 5) and the groups
            // meet at the hall.
            o.transform().SetPosition({side * 15, 0, static_cast<float>(i % 6) * 2 - 5});
            auto& a = o.AddComponent<NavMeshAgent>();
            a.speed = 5;
            a.stoppingDistance = 0.5f;
            a.SetDestination({-side * 15, 0, static_cast<float>(5 - i % 6 * 2)});
            agents.push_back(&a);
        }
        for (int f = 0; f < 600; ++f) scene.Step(kDt);
        for (NavMeshAgent* a : agents) out.push_back(a->transform().position());
    }
    Log::SetSink(previous);
    return out;
}

TEST_F(NavigationTest, CrowdRunsTheSameTwice) {
    const std::vector<Vector3> first = Crossing();
    const std::vector<Vector3> second = Crossing();
    ASSERT_EQ(first.size(), 12u);
    // Exact equality over all positions: the same input has to give the same result to the last
    // bit, which rules out any dependence on leftovers from the first run.
    EXPECT_EQ(first, second);
    int across = 0;
    for (std::size_t i = 0; i < first.size(); ++i)
        across += (i < 6 ? first[i].x > 10 : first[i].x < -10) ? 1 : 0;
    EXPECT_EQ(across, 12) << "every agent got to the other side";
    // Crossing made its own scenes current and they are gone by now, so the fixture's scene takes
    // over again.
    scene.MakeCurrent();
}

}  // namespace

// The shortcut for a plainly longer path must answer as the measured length does, at every
// stage of a walk round a building: nowhere to go, planning, walking, close, arrived.
TEST_F(NavigationTest, RemainingWithinAgreesWithTheMeasuredPath) {
    ASSERT_TRUE(nav.Build(Town()));
    NavMeshAgent& a = Agent("walker", {-15, 0, 0});
    a.stoppingDistance = 1;
    // The limits lie on both sides of the values met on the way: the stopping distance of 1, and
    // 31 and 40 around the full path of about 33.
    const float limits[] = {0.0f, 0.5f, 1.0f, 5.0f, 20.0f, 31.0f, 40.0f};
    int checks = 0;
    const auto agree = [&] {
        for (float limit : limits) {
            // A failure here leaves only this lambda, so the walk below goes on and later frames
            // can report as well.
            ASSERT_EQ(a.RemainingWithin(limit), a.remainingDistance() <= limit)
                << "limit " << limit << ", remaining " << a.remainingDistance();
            ++checks;
        }
    };
    // Without a destination the remaining distance is 0, within every limit in the list. After
    // SetDestination it is infinite until the step, so the same limits must all answer no.
    agree();
    ASSERT_TRUE(a.SetDestination({15, 0, 0}));
    agree();
    int arrivedAt = -1;
    for (int frame = 0; frame < 900 && arrivedAt < 0; ++frame) {
        scene.Step(kDt);
        agree();
        if (!a.hasPath() && !a.pathPending()) arrivedAt = frame;
    }
    EXPECT_GE(arrivedAt, 0);
    EXPECT_TRUE(a.RemainingWithin(1.0f));
    // A remaining distance is not below 0, so a negative limit must fail even for an agent that
    // has arrived.
    EXPECT_FALSE(a.RemainingWithin(-1.0f));
    // Every full pass adds seven checks, so more than 100 means that at least 15 stages of the
    // walk were compared.
    EXPECT_GT(checks, 100);
}
