#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "content/level/LevelData.h"
#include "host/math/Math.h"
#include "host/nav/NavBuildInput.h"

// Shapes made from level data, pure functions of it: shores and landing zones as outlines,
// the island ground as a triangle mesh, and the input of both navigation meshes. Outlines are
// on the (x, z) plane in the island's local space, counter-clockwise (Polygon.h).
class LevelGeometry {
public:
    // Corners a circle or an ellipse is cut into.
    static constexpr int kRoundCorners = 48;
    // Depth below the sea that an island's cliff reaches (units).
    static constexpr float kCliffDepth = 2.0f;
    // Side of the squares the sea is cut into before the islands are taken out of it.
    static constexpr float kSeaCell = 16.0f;
    // Pieces of sea smaller than this (square units) are left out: slivers along the seams
    // of an island's triangles, far below a ship cell.
    static constexpr float kSliver = 0.01f;
    // The height of the carved cylinders of depots, mines and the column (units).
    static constexpr float kFurnitureHeight = 2.0f;

    // A triangle mesh: three indices per triangle.
    struct Mesh {
        std::vector<Vector3> vertices;
        std::vector<std::uint32_t> indices;
    };

    // The shore of an island's ground.
    static std::vector<Vector2> Outline(const LevelData::Ground& ground);
    // The landing zone's cross-section at sea level.
    static std::vector<Vector2> Outline(const LevelData::LandingZone& zone);
    // Whether a point at sea level (local (x, z)) is inside the zone; the border counts.
    static bool Contains(const LevelData::LandingZone& zone, Vector2 p);

    // The island's ground in its local space, for a MeshCollider on the "Ground" layer: the
    // flat top at the ground's height (facing up) and the cliff down to kCliffDepth below the
    // sea (facing out).
    static Mesh GroundMesh(const LevelData::Island& island);

    // Both navigation meshes' input in world space. Walkers: every island's top, with its
    // buildings, market, depots, mines and column carved out (flags are thin enough to walk
    // past). Ships: the sea inside the map with every island's ground cut out of it (the mesh
    // keeps the ship's radius from the shores and from the map's edge).
    static NavBuildInput NavInput(const LevelData& level);

    // The most points a side (or an edge) the zone measures below sample: a zone larger than
    // `step` times this is sampled more coarsely.
    static constexpr int kMaxSamples = 512;

    // How far the zone lets a ship be from the ground: the largest distance from a point of
    // the zone (sampled every `step` units, at most kMaxSamples a side, border included) to
    // the island's shore.
    static float Reach(const LevelData::LandingZone& zone, const std::vector<Vector2>& shore,
                       float step = 1.0f);
    // The first point just off the shore (`offshore` units out, along the shore every unit,
    // at most kMaxSamples an edge)
    // that the zone leaves out, or nothing when it covers the shore all round.
    static std::optional<Vector2> Uncovered(const LevelData::LandingZone& zone,
                                            const std::vector<Vector2>& shore, float offshore);
    // The landing zone `margin` units round the ground: of a circle, a box and a stadium
    // fitted to the shore, the one that lets a ship drift least far from it.
    static LevelData::LandingZone FitLandingZone(const LevelData::Ground& ground, float margin,
                                                 float height);

    // (x, z) turned by `heading` degrees the way headings turn (0 faces +z, 90 faces +x).
    static Vector2 Turn(Vector2 v, float heading);
    // The four corners of a footprint box of `size` (x, z) centred on `centre`.
    static std::vector<Vector2> BoxCorners(Vector2 centre, Vector2 size, float heading);
};
