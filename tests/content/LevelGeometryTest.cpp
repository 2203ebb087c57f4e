/*
 * Turns the game's level files into navigation input and ground meshes, then checks the results
 * with probes in real Detour and Bullet worlds: nearest-point samples, paths and sphere casts,
 * compared with the islands' positions and heights. The later tests check the polygon arithmetic
 * beneath on small hand-made shapes with areas that can be worked out on paper. Outlines are in an
 * island's own space, so the helpers subtract the island's position before they compare a world
 * point. Tests on kept meshes share a static store and its counters, so they empty the store first
 * and compare counter differences.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "content/LevelFolder.h"
#include "content/level/LevelGeometry.h"
#include "content/level/LevelLoader.h"
#include "content/level/Polygon.h"
#include "engine/nav/DetourNavigationWorld.h"
#include "host/physics/MeshCollider.h"
#include "host/physics/Physics.h"
#include "host/scene/GameObject.h"
#include "host/scene/LayerMask.h"
#include "host/services/Log.h"
#include "support/TestWorld.h"

namespace {

// Naming the layer and assigning it to a ground object must use the same number, because the casts
// look the layer up by name.
constexpr int kGroundLayer = 8;

// Drops the height. World z lands in the result's y, so a y read from a Vector2 in these tests is
// a world z, as with the map size and the outlines.
Vector2 Flat(Vector3 v) { return {v.x, v.z}; }

// Half the length of the cross product, so the result is not negative whichever way the triangle
// is wound. Winding has to be checked separately.
float TriangleArea(Vector3 a, Vector3 b, Vector3 c) {
    return 0.5f * glm::length(glm::cross(b - a, c - a));
}

std::vector<LevelData> GameLevels() {
    // A helper that returns a value cannot use ASSERT, so a bad folder is recorded as a failure
    // here and the caller goes on with the levels that did load.
    const LevelLoader::List list = LevelLoader::LoadFolder(LevelFolder());
    EXPECT_TRUE(list.ok()) << list.Message();
    return list.levels;
}

// Whether a world point (x, z) is on some island's ground.
bool OnLand(const LevelData& level, Vector2 p) {
    // The point is moved into each island's own space before it is measured. A distance of exactly
    // 0 is the shore itself and counts as land.
    for (const LevelData::Island& island : level.islands)
        if (Polygon::DistanceOutside(LevelGeometry::Outline(island.ground),
                                     p - Flat(island.position)) <= 0)
            return true;
    return false;
}

float ShoreDistance(const LevelData& level, Vector2 p) {
    // The start value is larger than any distance on a level's map, so the first island replaces
    // it. A level without islands would give 1e9 back. The result is 0 or less for a point on
    // land.
    float best = 1e9f;
    for (const LevelData::Island& island : level.islands)
        best = std::min(best, Polygon::DistanceOutside(LevelGeometry::Outline(island.ground),
                                                       p - Flat(island.position)));
    return best;
}

class LevelGeometryTest : public ::testing::Test {
protected:
    // The sink is global, so the previous one is kept and put back in TearDown. Otherwise the
    // logger would hold a pointer to this fixture's member after the fixture is gone.
    void SetUp() override { previous_ = Log::SetSink(&log); }
    void TearDown() override { Log::SetSink(previous_); }
    CapturingLogSink log;

private:
    LogSink* previous_ = nullptr;
};

// ---- both navigation meshes, built by the real Detour world ------------------------------

TEST_F(LevelGeometryTest, WalkersFindGroundOnEveryIslandAndNoneAtSea) {
    for (const LevelData& level : GameLevels()) {
        SCOPED_TRACE(level.file);
        // Drops what loading and earlier levels logged, so that the error count below belongs to
        // this level's build alone.
        log.entries.clear();
        DetourNavigationWorld nav;
        ASSERT_TRUE(nav.Build(LevelGeometry::NavInput(level)));
        ASSERT_TRUE(nav.hasMesh(NavAgentKind::Walker));
        EXPECT_EQ(log.Count(LogSink::Level::Error), 0);

        for (const LevelData::Island& island : level.islands) {
            SCOPED_TRACE(island.name);
            const Vector3 at = island.position;
            const float top = island.ground.height;
            // The deer area's centre is open ground.
            const auto deer =
                nav.SamplePosition(at + island.deer.centre, 1.5f, NavAgentKind::Walker);
            // Fatal, because the sampled point is dereferenced on the next line.
            ASSERT_TRUE(deer);
            // The mesh follows the ground only approximately, so its height gets some slack.
            // Comparing a world height with the ground's own height works because islands stand at
            // y = 0.
            EXPECT_NEAR(deer->y, top, 0.25f);
            // Every depot and mine can be walked up to.
            for (const LevelData::Depot& d : island.depots)
                EXPECT_TRUE(
                    nav.SamplePosition(at + d.position, d.radius + 1.5f, NavAgentKind::Walker));
            // The search starts at the middle of the mine, which need not be walkable itself, so
            // it has to reach past the footprint: a radius of 1 gives a search of 2.5.
            for (const LevelData::Mine& m : island.mines)
                EXPECT_TRUE(
                    nav.SamplePosition(at + m.position, m.radius + 1.5f, NavAgentKind::Walker));
            // Nobody stands inside a building.
            for (const LevelData::Building& b : island.buildings) {
                // Half the shorter side is the largest circle that fits the footprint however the
                // building is turned, and 0.3 less keeps the search off the walls. A 3 x 3
                // building gives 1.5 - 0.3 = 1.2. A wider search could find the open ground
                // outside and fail for no reason.
                const float inside = 0.5f * std::min(b.size.x, b.size.z) - 0.3f;
                EXPECT_FALSE(nav.SamplePosition(at + b.position, inside, NavAgentKind::Walker))
                    << b.name;
            }
            // A ship's spot is sea to a walker.
            if (island.ship) {
                // The loader wants a ship at least 3 units off its own island's shore, so a search
                // of 2 units cannot reach that island's ground.
                EXPECT_FALSE(
                    nav.SamplePosition(at + island.ship->position, 2, NavAgentKind::Walker));
            }
        }
        // Midway between two islands, where that is sea, nobody walks.
        for (std::size_t i = 0; i < level.islands.size(); ++i)
            for (std::size_t k = i + 1; k < level.islands.size(); ++k) {
                // The midpoint can fall on a third island or on the larger of the two, so it is
                // tested for land first. One at sea must also be more than 2 units from walkable
                // ground for the search below to come back empty.
                const Vector3 mid = (level.islands[i].position + level.islands[k].position) * 0.5f;
                if (OnLand(level, Flat(mid))) continue;
                EXPECT_FALSE(nav.SamplePosition(mid, 2, NavAgentKind::Walker));
            }
    }
}

TEST_F(LevelGeometryTest, ShipsLieOnTheSeaAndTheIslandsAreCutOutOfIt) {
    for (const LevelData& level : GameLevels()) {
        SCOPED_TRACE(level.file);
        DetourNavigationWorld nav;
        ASSERT_TRUE(nav.Build(LevelGeometry::NavInput(level)));
        ASSERT_TRUE(nav.hasMesh(NavAgentKind::Ship));
        for (const LevelData::Island& island : level.islands) {
            SCOPED_TRACE(island.name);
            if (island.ship) {
                const Vector3 p = island.position + island.ship->position;
                // The small radius and the tight distance check below go together: the ship's spot
                // has to be on the mesh itself, where a mere nearest point on it would be moved
                // sideways.
                const auto on = nav.SamplePosition(p, 0.5f, NavAgentKind::Ship);
                ASSERT_TRUE(on);
                EXPECT_LT(glm::distance(Flat(*on), Flat(p)), 0.01f);
                EXPECT_NEAR(on->y, 0, 0.15f);
            }
            // No ship sails over an island: none of its ground is within 1 unit of the sea.
            for (const Vector2& corner : LevelGeometry::Outline(island.ground)) {
                // Scaling pulls the corner towards the island's origin. On a circle of radius 15
                // the corner (15, 0) becomes (9, 0), 6 units from the shore, so the 1-unit search
                // below stays over land.
                const Vector2 inland = corner * 0.6f;  // well inside a shape drawn round 0
                // With a concave outline the scaled corner can land outside the ground, where
                // finding sea would be right, so that corner proves nothing and is passed over.
                if (Polygon::DistanceOutside(LevelGeometry::Outline(island.ground), inland) > 0)
                    continue;
                EXPECT_FALSE(nav.SamplePosition(
                    {island.position.x + inland.x, 0, island.position.z + inland.y}, 1,
                    NavAgentKind::Ship));
            }
        }
        // Open water between the islands is navigable.
        for (std::size_t i = 0; i < level.islands.size(); ++i)
            for (std::size_t k = i + 1; k < level.islands.size(); ++k) {
                const Vector3 mid = (level.islands[i].position + level.islands[k].position) * 0.5f;
                // A mesh for an agent with a radius keeps back from the coast, so a midpoint close
                // to a shore may rightly have no mesh. Four units leave room for that.
                if (ShoreDistance(level, Flat(mid)) < 4) continue;
                EXPECT_TRUE(nav.SamplePosition(mid, 0.5f, NavAgentKind::Ship));
            }
    }
}

TEST_F(LevelGeometryTest, SeaCoversTheMapLessTheIslands) {
    for (const LevelData& level : GameLevels()) {
        SCOPED_TRACE(level.file);
        // No mesh is built here. The test looks at the triangles handed to the builder, so a fault
        // in them is told apart from one in the build.
        const NavBuildInput in = LevelGeometry::NavInput(level);
        ASSERT_EQ(in.ships.surfaces.size(), 1u);
        const NavSurface& sea = in.ships.surfaces[0];
        // Summed in double, since many small areas are added up to a total as large as the map.
        double area = 0;
        for (std::size_t t = 0; t + 2 < sea.indices.size(); t += 3) {
            const Vector3 a = sea.vertices[static_cast<std::size_t>(sea.indices[t])];
            const Vector3 b = sea.vertices[static_cast<std::size_t>(sea.indices[t + 1])];
            const Vector3 c = sea.vertices[static_cast<std::size_t>(sea.indices[t + 2])];
            area += TriangleArea(a, b, c);
            EXPECT_EQ(a.y, 0);
            // The centroid stands for the whole triangle. Together with the total area below it
            // catches sea laid over land, which a right total alone could hide if a gap elsewhere
            // made up for it.
            const Vector2 centroid = Flat(a + b + c) / 3.0f;
            ASSERT_FALSE(OnLand(level, centroid))
                << "sea over land at " << centroid.x << ", " << centroid.y;
        }
        // The area comes from the outline polygon and not from a circle formula, so the rounding
        // of a circle to corners makes no difference. SignedArea is positive for counter-clockwise
        // outlines, which this sum depends on.
        double land = 0;
        for (const LevelData::Island& island : level.islands)
            land += Polygon::SignedArea(LevelGeometry::Outline(island.ground));
        // Gaps would make the sum too small and overlapping triangles too large. A 200 x 100 map
        // with 1400 of land must give 18600, within 1.
        EXPECT_NEAR(area, level.fullMap.x * level.fullMap.y - land, 1.0);
        EXPECT_EQ(in.walkers.surfaces.size(), level.islands.size());
    }
}

// ---- the ground colliders, in the real Bullet world --------------------------------------

TEST_F(LevelGeometryTest, GroundMeshCatchesTheDeerCastOnEveryIslandAndNotAtSea) {
    for (const LevelData& level : GameLevels()) {
        SCOPED_TRACE(level.file);
        TestWorld world;
        // The name must be set before GetMask is asked for it further down.
        LayerMask::SetLayerName(kGroundLayer, "Ground");
        std::vector<MeshCollider*> grounds;
        world.scene.Load([&](Scene& s) {
            for (const LevelData::Island& island : level.islands) {
                GameObject& root = s.CreateObject(island.name);
                root.transform().localPosition = island.position;
                // The ground is a child of the island's root, so its mesh can stay in the island's
                // own space while the root's position places it in the world.
                GameObject& ground = s.CreateObject("Ground", &root.transform());
                ground.layer = kGroundLayer;
                auto& mesh = ground.AddComponent<MeshCollider>();
                LevelGeometry::Mesh m = LevelGeometry::GroundMesh(island);
                mesh.SetMesh(std::move(m.vertices), std::move(m.indices));
                // Added in island order, so that grounds[i] belongs to level.islands[i] in the
                // checks below.
                grounds.push_back(&mesh);
            }
        });
        world.Step();
        EXPECT_EQ(world.log.Count(LogSink::Level::Error), 0);
        const std::uint32_t mask = LayerMask::GetMask("Ground");
        for (std::size_t i = 0; i < level.islands.size(); ++i) {
            const LevelData::Island& island = level.islands[i];
            SCOPED_TRACE(island.name);
            EXPECT_EQ(grounds[i]->ShapeProblem(), "");
            const Vector3 centre = island.position + island.deer.centre;
            // From y = 100 the cast runs down to y = -50, well past the sea's surface, so a miss
            // means that there is no ground and not that the cast was too short.
            const auto hit =
                Physics::SphereCast({centre.x, 100, centre.z}, 0.6f, {0, -1, 0}, 150, mask);
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->collider, grounds[i]);
            // The hit point is where the sphere touches. The sphere's centre would be 0.6 higher.
            EXPECT_NEAR(hit->point.y, island.ground.height, 1e-3);
            if (island.ship) {
                const Vector3 p = island.position + island.ship->position;
                EXPECT_FALSE(Physics::SphereCast({p.x, 100, p.z}, 0.6f, {0, -1, 0}, 150, mask));
            }
        }
    }
}

TEST_F(LevelGeometryTest, GroundMeshTopFacesUpAndItsCliffFacesOut) {
    LevelData::Island island;
    island.ground.shape = LevelData::Ground::Shape::Polygon;
    // An L: the corner at (0, 0) points inward.
    island.ground.points = {{-10, -10}, {10, -10}, {10, 0}, {0, 0}, {0, 10}, {-10, 10}};
    island.ground.height = 1.5f;
    const LevelGeometry::Mesh mesh = LevelGeometry::GroundMesh(island);
    // Whole triangles are needed before the loop reads t + 1 and t + 2.
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    float top = 0;
    int sides = 0;
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const Vector3 a = mesh.vertices[mesh.indices[t]], b = mesh.vertices[mesh.indices[t + 1]],
                      c = mesh.vertices[mesh.indices[t + 2]];
        // Left unnormalised: its direction comes from the winding, and its sign is what counts for
        // the top.
        const Vector3 n = glm::cross(b - a, c - a);
        // An exact comparison holds because 1.5 has an exact float value. Whatever is not on top
        // must be a vertical side, so an underside would fail the check on n.y.
        if (a.y == 1.5f && b.y == 1.5f && c.y == 1.5f) {
            // A triangle that is counter-clockwise in (x, z), such as (0, 0), (1, 0), (0, 1), has
            // a normal pointing down. The top therefore has to be wound the opposite way from the
            // outline.
            EXPECT_GT(n.y, 0);
            top += TriangleArea(a, b, c);
        } else {
            ++sides;
            EXPECT_NEAR(n.y, 0, 1e-4);
            // Out of the land: a step along the normal from the face's middle is at sea.
            const Vector3 mid = (a + b + c) / 3.0f;
            // For the edge at x = 10 the step ends at x = 10.1 on the outside and 9.9 on the
            // inside. Testing both sides shows that the face really lies on the shore.
            const Vector3 out = glm::normalize(n) * 0.1f;
            EXPECT_FALSE(Polygon::Contains(island.ground.points, Flat(mid + out)));
            EXPECT_TRUE(Polygon::Contains(island.ground.points, Flat(mid - out)));
        }
    }
    EXPECT_NEAR(top, 300, 1e-3);  // 400 less the 10 x 10 notch
    EXPECT_EQ(sides, 12);         // two triangles per edge
}

// ---- the plane geometry underneath -------------------------------------------------------

// What a mesh gives, sampled over the whole map: paths from the first island's centre and
// nearest points, for both kinds.
std::vector<Vector3> Survey(NavigationWorld& nav, const LevelData& level) {
    std::vector<Vector3> out;
    const Vector2 half = level.fullMap * 0.5f;
    for (const NavAgentKind kind : {NavAgentKind::Walker, NavAgentKind::Ship}) {
        // The polygon count is packed into a vector so that one comparison of two surveys covers
        // it too.
        out.push_back({static_cast<float>(nav.polygonCount(kind)), 0, 0});
        const Vector3 from =
            level.islands[0].position + Vector3{0, kind == NavAgentKind::Walker ? 1.0f : 0.0f, 0};
        // Every 9 units, a 200 x 100 map gives 12 rows of 23 points for each kind. A point where
        // nothing is found adds no entry, so a mesh that finds more or less also changes the
        // survey's length.
        for (float z = -half.y; z <= half.y; z += 9)
            for (float x = -half.x; x <= half.x; x += 9) {
                if (const auto p = nav.SamplePosition({x, 1, z}, 4, kind)) out.push_back(*p);
                for (const Vector3& c : nav.FindPath(from, {x, 1, z}, 6, kind)) out.push_back(c);
            }
    }
    return out;
}

TEST_F(LevelGeometryTest, ALevelBuiltAgainGetsTheSameMeshesFromTheKeptTiles) {
    for (const LevelData& level : GameLevels()) {
        SCOPED_TRACE(level.file);
        const NavBuildInput input = LevelGeometry::NavInput(level);
        // Without this, an earlier test in the same process could have left the meshes behind, and
        // the first build would not be a real one.
        DetourNavigationWorld::ForgetBuiltMeshes();
        DetourNavigationWorld first;
        ASSERT_TRUE(first.Build(input));
        // The counters are static and run on across tests, so they are compared with their values
        // from before the second build.
        const std::size_t built = DetourNavigationWorld::meshesBuilt();
        const std::size_t reused = DetourNavigationWorld::meshesReused();
        DetourNavigationWorld again;
        ASSERT_TRUE(again.Build(input));
        EXPECT_EQ(DetourNavigationWorld::meshesBuilt(), built);
        EXPECT_EQ(DetourNavigationWorld::meshesReused(), reused + 2);  // walkers and ships
        const std::vector<Vector3> a = Survey(first, level), b = Survey(again, level);
        ASSERT_EQ(a.size(), b.size());
        // Guards against two surveys that agree because both are nearly empty.
        EXPECT_GT(a.size(), 100u);
        // Compared exactly, with no tolerance: the same kept tiles must give the same answers to
        // the last bit.
        for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << i;
    }
}

TEST_F(LevelGeometryTest, AChangedLevelBuildsItsMeshAnewAndOnlySoManyAreKept) {
    const std::vector<LevelData> levels = GameLevels();
    ASSERT_FALSE(levels.empty());
    DetourNavigationWorld::ForgetBuiltMeshes();
    // A copy to change. The untouched levels[0] is needed again below to ask for the original sea.
    LevelData level = levels[0];
    DetourNavigationWorld nav;
    ASSERT_TRUE(nav.Build(LevelGeometry::NavInput(level)));
    const std::size_t built = DetourNavigationWorld::meshesBuilt();

    // A building moved: the walkers' mesh is built again, the sea's is the same.
    ASSERT_FALSE(level.islands[0].buildings.empty());
    level.islands[0].buildings[0].position.x += 1;
    ASSERT_TRUE(nav.Build(LevelGeometry::NavInput(level)));
    EXPECT_EQ(DetourNavigationWorld::meshesBuilt(), built + 1);

    // Ever more levels (each with another ship radius, so another sea): the oldest go.
    NavBuildInput first = LevelGeometry::NavInput(levels[0]);
    // With no walkers' surface, the builds that follow count for the ships' mesh alone, which
    // keeps the arithmetic at one mesh a build.
    first.walkers.surfaces.clear();
    ASSERT_TRUE(nav.Build(first));  // kept already
    EXPECT_EQ(DetourNavigationWorld::meshesBuilt(), built + 1);
    // Each round stores one more distinct sea, with radii 1.51, 1.52 and so on. After as many as
    // the limit allows, the first sea has been pushed out.
    for (std::size_t k = 1; k <= DetourNavigationWorld::keptMeshLimit(); ++k) {
        NavBuildInput other = first;
        other.ships.agent.radius = 1.5f + 0.01f * static_cast<float>(k);
        ASSERT_TRUE(nav.Build(other));
    }
    const std::size_t before = DetourNavigationWorld::meshesBuilt();
    ASSERT_TRUE(nav.Build(first));
    // One more build shows that the first sea was no longer kept.
    EXPECT_EQ(DetourNavigationWorld::meshesBuilt(), before + 1);
}

// Zones and shores far larger than any level: each scan is bounded, so these end (at once)
// where a fixed float step would never move a large coordinate on.
TEST(LevelGeometryScanTest, ReachAndCoverOfHugeShapesAreMeasuredInBoundedSteps) {
    LevelData::Ground small;
    small.radius = 10;
    LevelData::LandingZone huge;
    huge.radius = 1e7f;
    const float reach = LevelGeometry::Reach(huge, LevelGeometry::Outline(small));
    // The far side of the zone is 1e7 - 10 from the small island's shore. The slack is two
    // sampling steps, since the step grows with the shape once the number of samples is capped.
    EXPECT_NEAR(reach, 1e7f - 10, 1e7f / LevelGeometry::kMaxSamples * 2);

    // Near 1e8 neighbouring floats are 8 apart, so adding 1 gives the same number back and a loop
    // stepping by 1 would not end. The corners are at most about 1.42e8 from the centre, well
    // inside the cover's 1e9.
    const std::vector<Vector2> giant{{-1e8f, -1e8f}, {1e8f, -1e8f}, {0, 1e8f}};
    LevelData::LandingZone cover;
    cover.radius = 1e9f;
    EXPECT_FALSE(LevelGeometry::Uncovered(cover, giant, 3).has_value());

    // A level-sized zone is still sampled every unit.
    LevelData::LandingZone ring;
    ring.radius = 16;
    EXPECT_NEAR(LevelGeometry::Reach(ring, LevelGeometry::Outline(small)), 6, 0.01f);
}

TEST(PolygonTest, TriangulatesAConcaveOutlineExactly) {
    const std::vector<Vector2> shapes[] = {
        {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {4, 3}, {4, 4}, {0, 4}},  // a C
        {{0, 0}, {2, 3}, {4, 0}, {4, 5}, {0, 5}},                          // a notch at the bottom
    };
    for (const auto& shape : shapes) {
        const std::vector<std::uint32_t> tris = Polygon::Triangulate(shape);
        // An outline of n corners splits into n - 2 triangles: 6 for the C with its 8 corners, 3
        // for the notched shape with 5.
        ASSERT_EQ(tris.size(), (shape.size() - 2) * 3);
        float area = 0;
        for (std::size_t t = 0; t < tris.size(); t += 3) {
            const std::vector<Vector2> tri{shape[tris[t]], shape[tris[t + 1]], shape[tris[t + 2]]};
            EXPECT_GT(Polygon::SignedArea(tri), 0);
            // Every triangle lies inside the outline.
            EXPECT_TRUE(Polygon::Contains(shape, (tri[0] + tri[1] + tri[2]) / 3.0f));
            area += Polygon::SignedArea(tri);
        }
        // The C covers 16 - 6 = 10 and the notched shape 20 - 6 = 14. Matching the total rules out
        // gaps and overlaps that the check on single triangles would miss.
        EXPECT_NEAR(area, Polygon::SignedArea(shape), 1e-4);
    }
}

TEST(PolygonTest, SubtractLeavesConvexPiecesOutsideTheHole) {
    const std::vector<Vector2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const std::vector<Vector2> hole{{5, 5}, {15, 5}, {5, 15}};  // a corner of it overlaps
    float area = 0;
    for (const auto& piece : Polygon::Subtract(square, hole)) {
        EXPECT_GT(Polygon::SignedArea(piece), 0);
        Vector2 centroid{0, 0};
        for (const Vector2& p : piece) centroid += p;
        // The mean of the corners lies inside a convex piece, so it is a fair point to test
        // against the hole.
        centroid /= static_cast<float>(piece.size());
        EXPECT_FALSE(Polygon::Contains(hole, centroid));
        area += Polygon::SignedArea(piece);
    }
    EXPECT_NEAR(area, 100 - 25, 1e-3);  // the overlap is the square's corner [5, 10] x [5, 10]
    // A hole that covers the whole square leaves no piece at all, not one of zero area.
    EXPECT_TRUE(Polygon::Subtract(square, {{-1, -1}, {11, -1}, {11, 11}, {-1, 11}}).empty());
}

TEST(PolygonTest, SimpleProblemNamesWhatIsWrongWithAnOutline) {
    EXPECT_EQ(Polygon::SimpleProblem({{0, 0}, {4, 0}, {4, 4}}), "");
    EXPECT_EQ(Polygon::SimpleProblem({{0, 0}, {4, 0}}),
              "an outline needs at least 3 corners, got 2");
    EXPECT_EQ(Polygon::SimpleProblem({{0, 0}, {4, 0}, {4, 0}, {4, 4}}),
              "corner 1 and corner 2 are the same point");
    // The edges (0, 0) to (4, 4) and (4, 0) to (0, 4) meet at (2, 2).
    EXPECT_EQ(Polygon::SimpleProblem({{0, 0}, {4, 4}, {4, 0}, {0, 4}}),
              "the edge from corner 0 and the edge from corner 2 cross");
    // The corners differ and nothing crosses, but the area is only 0.0002, which counts as none.
    EXPECT_EQ(Polygon::SimpleProblem({{0, 0}, {0.02f, 0}, {0, 0.02f}}),
              "the outline encloses no area");
    // From (4, 0) the outline runs straight back to (2, 0), over the edge it has just drawn.
    EXPECT_EQ(Polygon::SimpleProblem({{0, 0}, {4, 0}, {2, 0}, {2, 3}}),
              "the edges at corner 1 fold back on each other");
}

}  // namespace
