#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/math/Math.h"

// Plane geometry on the (x, z) plane for level outlines: a polygon is its corners in order,
// the last joined to the first. "Counter-clockwise" means a positive signed area with x as
// the first axis and z as the second.
class Polygon {
public:
    // Positive when counter-clockwise.
    static float SignedArea(const std::vector<Vector2>& poly);
    // Even-odd rule; a point exactly on an edge may go either way.
    static bool Contains(const std::vector<Vector2>& poly, Vector2 p);
    // Distance from p to the nearest edge (inside or out).
    static float DistanceToEdge(const std::vector<Vector2>& poly, Vector2 p);
    // 0 inside, the distance to the nearest edge outside.
    static float DistanceOutside(const std::vector<Vector2>& poly, Vector2 p);
    // Why the corners make no usable outline (fewer than 3, repeated corners, edges that
    // cross or touch, no area), or empty when they are fine. Coordinates must be finite.
    static std::string SimpleProblem(const std::vector<Vector2>& poly);
    // Whether the two polygons share any area or touch (edges meet, or one holds the other).
    static bool Overlap(const std::vector<Vector2>& a, const std::vector<Vector2>& b);
    // Triangles covering a simple counter-clockwise polygon (ear clipping), three corner
    // indices each, each triangle counter-clockwise. O(n^2) in the corners.
    static std::vector<std::uint32_t> Triangulate(const std::vector<Vector2>& poly);
    // The part of a convex polygon on the left of the directed line a -> b (the inside of a
    // counter-clockwise edge), possibly empty.
    static std::vector<Vector2> ClipLeft(const std::vector<Vector2>& convex, Vector2 a, Vector2 b);
    // Pieces of a convex polygon that lie outside a convex counter-clockwise one, each convex.
    static std::vector<std::vector<Vector2>> Subtract(const std::vector<Vector2>& convex,
                                                      const std::vector<Vector2>& hole);
    // Distance from p to the segment ab (a point when a == b).
    static float SegmentDistance(Vector2 p, Vector2 a, Vector2 b);
    // Whether segments ab and cd meet (touching counts).
    static bool SegmentsMeet(Vector2 a, Vector2 b, Vector2 c, Vector2 d);
    // Smallest box holding the corners: (min x, min z) and (max x, max z).
    static void Bounds(const std::vector<Vector2>& poly, Vector2& min, Vector2& max);
};
