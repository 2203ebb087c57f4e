/*
 * Builds a level's flat shapes from its data, then the meshes and the landing-zone measures that
 * rest on them. Work starts from the Outline overloads, whose loops are put in counter-clockwise
 * order; the sea cutter, the cliff walls and the seaward normals in Uncovered depend on that
 * winding. NavInput moves islands into world space by adding their positions, while GroundMesh and
 * the landing-zone functions stay in the island's local space. FitLandingZone builds three
 * candidate zones and ranks them with Reach, which asks Contains about sampled points. No state is
 * kept between calls.
 */
#include "content/level/LevelGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "content/level/Polygon.h"

namespace {

constexpr float kTwoPi = 6.283185307179586f;

// From here on the `y` of a Vector2 is the world's z; the height is dropped.
Vector2 Flat(Vector3 v) { return {v.x, v.z}; }

// Reversing the corners changes the winding but not the shape. A loop of zero area is left as it
// is.
void MakeCounterClockwise(std::vector<Vector2>& poly) {
    if (Polygon::SignedArea(poly) < 0) std::reverse(poly.begin(), poly.end());
}

// The corners lie on the curve, so the outline runs slightly inside it between them: with radius
// 10 and 48 corners, the middle of an edge is about 9.98 from the centre.
std::vector<Vector2> Ellipse(Vector2 centre, Vector2 radii, float heading) {
    std::vector<Vector2> out;
    out.reserve(LevelGeometry::kRoundCorners);
    for (int k = 0; k < LevelGeometry::kRoundCorners; ++k) {
        const float t = kTwoPi * static_cast<float>(k) / LevelGeometry::kRoundCorners;
        out.push_back(centre +
                      LevelGeometry::Turn({radii.x * std::cos(t), radii.y * std::sin(t)}, heading));
    }
    MakeCounterClockwise(out);
    return out;
}

// The stadium's axis: its direction and the centres of its two half circles.
struct Axis {
    Vector2 dir, a, b;
};

// `a` is the end behind the centre and `b` the end ahead of it. Centre (0, 0), length 10 and
// heading 90 give a = (-5, 0) and b = (5, 0); length 0 puts both on the centre, which makes the
// stadium a circle.
Axis StadiumAxis(const LevelData::LandingZone& z) {
    const Vector2 dir = LevelGeometry::Turn({0, 1}, z.heading);
    const Vector2 c = Flat(z.center);
    return {dir, c - dir * (z.length * 0.5f), c + dir * (z.length * 0.5f)};
}

// A shift is enough because islands are not turned.
std::vector<Vector2> ToWorld(const std::vector<Vector2>& local, Vector3 origin) {
    std::vector<Vector2> out = local;
    for (Vector2& p : out) p += Flat(origin);
    return out;
}

// Boxes that merely touch count as meeting. This is a cheap filter before the exact cut, so it
// must not miss a contact.
bool BoxesMeet(Vector2 amin, Vector2 amax, Vector2 bmin, Vector2 bmax) {
    return amin.x <= bmax.x && bmin.x <= amax.x && amin.y <= bmax.y && bmin.y <= amax.y;
}

NavObstacle BoxObstacle(std::string name, Vector3 base, Vector3 size, float heading) {
    NavObstacle o;
    o.name = std::move(name);
    o.shape = NavObstacle::Shape::Box;
    // `base` is the middle of the footprint at ground level, so the centre goes up by half the
    // height: a box 4 high on ground at y 1 is centred at y 3 and spans 1 to 5.
    o.center = base + Vector3{0, size.y * 0.5f, 0};
    o.halfExtents = size * 0.5f;
    o.yaw = heading;
    return o;
}

NavObstacle PostObstacle(std::string name, Vector3 base, float radius) {
    NavObstacle o;
    o.name = std::move(name);
    o.shape = NavObstacle::Shape::Cylinder;
    o.center = base + Vector3{0, LevelGeometry::kFurnitureHeight * 0.5f, 0};
    o.radius = radius;
    o.height = LevelGeometry::kFurnitureHeight;
    return o;
}

// The sea as triangles at y 0: the map cut into squares, each island's triangles taken out.
NavSurface Sea(const LevelData& level) {
    // One triangle of an island's ground, with its bounds kept so that cells far from it are
    // passed over cheaply.
    struct Hole {
        std::vector<Vector2> corners;  // a counter-clockwise triangle, world (x, z)
        Vector2 min, max;
    };
    std::vector<Hole> holes;
    for (const LevelData::Island& island : level.islands) {
        const std::vector<Vector2> shore =
            ToWorld(LevelGeometry::Outline(island.ground), island.position);
        // A shore may be concave; cutting it into triangles first means that Subtract is handed
        // one simple convex hole at a time.
        const std::vector<std::uint32_t> tris = Polygon::Triangulate(shore);
        for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
            Hole h;
            h.corners = {shore[tris[t]], shore[tris[t + 1]], shore[tris[t + 2]]};
            Polygon::Bounds(h.corners, h.min, h.max);
            holes.push_back(std::move(h));
        }
    }

    NavSurface sea;
    sea.name = "sea";
    const Vector2 half = level.fullMap * 0.5f;
    // Rounded up so that the cells cover the whole map: 490 / 16 = 30.6 gives 31 cells. The last
    // one starts at 235 and is clipped below to the edge at 245, so it is 10 wide.
    const int cellsX =
        std::max(1, static_cast<int>(std::ceil(level.fullMap.x / LevelGeometry::kSeaCell)));
    const int cellsZ =
        std::max(1, static_cast<int>(std::ceil(level.fullMap.y / LevelGeometry::kSeaCell)));
    for (int cz = 0; cz < cellsZ; ++cz)
        for (int cx = 0; cx < cellsX; ++cx) {
            const Vector2 min{-half.x + static_cast<float>(cx) * LevelGeometry::kSeaCell,
                              -half.y + static_cast<float>(cz) * LevelGeometry::kSeaCell};
            const Vector2 max = glm::min(min + Vector2{LevelGeometry::kSeaCell}, half);
            // Counter-clockwise on (x, z), which gives the piece a positive signed area. The
            // kSliver test and the flat-triangle test below both compare signed areas, so the
            // other order would lose sea.
            std::vector<std::vector<Vector2>> pieces{{min, {max.x, min.y}, max, {min.x, max.y}}};
            for (const Hole& h : holes) {
                if (!BoxesMeet(min, max, h.min, h.max)) continue;
                std::vector<std::vector<Vector2>> next;
                for (std::vector<Vector2>& piece : pieces) {
                    Vector2 pmin, pmax;
                    Polygon::Bounds(piece, pmin, pmax);
                    // The cell's box met the hole, but this piece of the cell may not; it is then
                    // kept whole instead of being split for nothing.
                    if (!BoxesMeet(pmin, pmax, h.min, h.max)) {
                        next.push_back(std::move(piece));
                        continue;
                    }
                    for (std::vector<Vector2>& part : Polygon::Subtract(piece, h.corners))
                        if (Polygon::SignedArea(part) >= LevelGeometry::kSliver)
                            next.push_back(std::move(part));
                }
                // Each hole cuts what the earlier holes left. A cell wholly on land ends with no
                // pieces and adds nothing to the sea.
                pieces = std::move(next);
            }
            for (const std::vector<Vector2>& piece : pieces) {
                // Pieces do not share vertices, so corners along seams are repeated; `base` shifts
                // the piece's own corner numbers to where its vertices start in the surface.
                const int base = static_cast<int>(sea.vertices.size());
                for (const Vector2& p : piece) sea.vertices.push_back({p.x, 0, p.y});
                // A fan from the first corner, which relies on the piece being convex. Four
                // corners give the triangles (0, 1, 2) and (0, 2, 3).
                for (int k = 1; k + 1 < static_cast<int>(piece.size()); ++k) {
                    const std::vector<Vector2> tri{piece[0], piece[static_cast<std::size_t>(k)],
                                                   piece[static_cast<std::size_t>(k) + 1]};
                    if (Polygon::SignedArea(tri) < 1e-5f) continue;  // flat: a corner twice
                    sea.indices.insert(sea.indices.end(), {base, base + k, base + k + 1});
                }
            }
        }
    return sea;
}

}  // namespace

// The vector is laid on the ground plane, turned about the up axis and flattened again. A negated
// heading undoes the turn, which Contains and FitLandingZone use to work in a shape's own axes.
Vector2 LevelGeometry::Turn(Vector2 v, float heading) {
    return Flat(Math::AngleAxis(heading, Math::up) * Vector3{v.x, 0, v.y});
}

std::vector<Vector2> LevelGeometry::BoxCorners(Vector2 centre, Vector2 size, float heading) {
    const Vector2 h = size * 0.5f;
    std::vector<Vector2> out;
    for (const Vector2 c :
         {Vector2{-h.x, -h.y}, Vector2{h.x, -h.y}, Vector2{h.x, h.y}, Vector2{-h.x, h.y}})
        out.push_back(centre + Turn(c, heading));
    MakeCounterClockwise(out);
    return out;
}

std::vector<Vector2> LevelGeometry::Outline(const LevelData::Ground& ground) {
    switch (ground.shape) {
        case LevelData::Ground::Shape::Circle:
            return Ellipse({0, 0}, {ground.radius, ground.radius}, 0);
        case LevelData::Ground::Shape::Ellipse:
            return Ellipse({0, 0}, ground.radii, ground.heading);
        case LevelData::Ground::Shape::Polygon:
            break;
    }
    // The level file may list the points in either direction; they are brought to the common
    // winding here.
    std::vector<Vector2> out = ground.points;
    MakeCounterClockwise(out);
    return out;
}

std::vector<Vector2> LevelGeometry::Outline(const LevelData::LandingZone& zone) {
    switch (zone.shape) {
        case LevelData::LandingZone::Shape::Circle:
            return Ellipse(Flat(zone.center), {zone.radius, zone.radius}, 0);
        case LevelData::LandingZone::Shape::Box:
            return BoxCorners(Flat(zone.center), zone.size, zone.heading);
        case LevelData::LandingZone::Shape::Stadium:
            break;
    }
    const Axis axis = StadiumAxis(zone);
    // The right-hand side of the axis: for dir (0, 1) it is (1, 0).
    const Vector2 side{axis.dir.y, -axis.dir.x};
    std::vector<Vector2> out;
    const int half = kRoundCorners / 2;
    // Both ends of each half circle are included, 25 points an end. The straight sides need no
    // points of their own: they are the edges from the last point of one arc to the first of the
    // other.
    for (int k = 0; k <= half; ++k) {  // round the far end, then round the near one
        const float t = kTwoPi * 0.5f * static_cast<float>(k) / static_cast<float>(half);
        out.push_back(axis.b + (side * std::cos(t) + axis.dir * std::sin(t)) * zone.radius);
    }
    for (int k = 0; k <= half; ++k) {
        const float t = kTwoPi * 0.5f * static_cast<float>(k) / static_cast<float>(half);
        out.push_back(axis.a - (side * std::cos(t) + axis.dir * std::sin(t)) * zone.radius);
    }
    MakeCounterClockwise(out);
    return out;
}

// Tests the exact shape, not the cornered outline, so a point between a chord and its arc counts
// as inside.
bool LevelGeometry::Contains(const LevelData::LandingZone& zone, Vector2 p) {
    const Vector2 c = Flat(zone.center);
    switch (zone.shape) {
        case LevelData::LandingZone::Shape::Circle:
            return glm::length(p - c) <= zone.radius;
        case LevelData::LandingZone::Shape::Box: {
            // Turned back into the box's own axes, where the test is two comparisons. For size
            // (10, 4) and heading 90, a point 4 units along +z from the centre becomes (-4, 0) and
            // is inside, since 4 <= 5.
            const Vector2 q = Turn(p - c, -zone.heading);
            return std::abs(q.x) <= zone.size.x * 0.5f && std::abs(q.y) <= zone.size.y * 0.5f;
        }
        case LevelData::LandingZone::Shape::Stadium:
            break;
    }
    const Axis axis = StadiumAxis(zone);
    return Polygon::SegmentDistance(p, axis.a, axis.b) <= zone.radius;
}

LevelGeometry::Mesh LevelGeometry::GroundMesh(const LevelData::Island& island) {
    const std::vector<Vector2> shore = Outline(island.ground);
    const auto n = static_cast<std::uint32_t>(shore.size());
    const float top = island.ground.height;
    Mesh mesh;
    // The first n vertices are the top's rim and the next n the cliff's foot in the same order, so
    // the foot below corner i is n + i. The wall indices below depend on this layout.
    for (const Vector2& p : shore) mesh.vertices.push_back({p.x, top, p.y});
    for (const Vector2& p : shore) mesh.vertices.push_back({p.x, -kCliffDepth, p.y});
    const std::vector<std::uint32_t> tris = Polygon::Triangulate(shore);
    // Counter-clockwise on (x, z) faces down: each triangle is turned over to face up.
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3)
        mesh.indices.insert(mesh.indices.end(), {tris[t], tris[t + 2], tris[t + 1]});
    // Two triangles for each shore edge, with the last corner joined back to the first: for n = 4
    // and i = 3, j is 0 and the triangles are (3, 0, 7) and (0, 4, 7).
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t j = (i + 1) % n;
        mesh.indices.insert(mesh.indices.end(), {i, j, n + i, j, n + j, n + i});
    }
    return mesh;
}

NavBuildInput LevelGeometry::NavInput(const LevelData& level) {
    NavBuildInput in;
    for (std::size_t i = 0; i < level.islands.size(); ++i) {
        const LevelData::Island& island = level.islands[i];
        // The index keeps two islands with the same name apart.
        const std::string name = "island " + std::to_string(i) + " (" + island.name + ")";
        const Vector3 at = island.position;

        NavSurface top;
        top.name = name + " ground";
        const std::vector<Vector2> shore = Outline(island.ground);
        for (const Vector2& p : shore)
            top.vertices.push_back({at.x + p.x, island.ground.height, at.z + p.y});
        // Indices go in as triangulated, with the winding Sea also uses; GroundMesh is the one
        // that turns its triangles over.
        for (const std::uint32_t k : Polygon::Triangulate(shore))
            top.indices.push_back(static_cast<int>(k));
        in.walkers.surfaces.push_back(std::move(top));

        auto& obstacles = in.walkers.obstacles;
        for (std::size_t b = 0; b < island.buildings.size(); ++b) {
            const LevelData::Building& building = island.buildings[b];
            obstacles.push_back(
                BoxObstacle(name + " building " + std::to_string(b) + " (" + building.name + ")",
                            at + building.position, building.size, building.heading));
        }
        obstacles.push_back(BoxObstacle(name + " market", at + island.market.position,
                                        island.market.size, island.market.heading));
        for (std::size_t d = 0; d < island.depots.size(); ++d)
            obstacles.push_back(PostObstacle(name + " depot " + std::to_string(d),
                                             at + island.depots[d].position,
                                             island.depots[d].radius));
        for (std::size_t m = 0; m < island.mines.size(); ++m)
            obstacles.push_back(PostObstacle(name + " mine " + std::to_string(m),
                                             at + island.mines[m].position,
                                             island.mines[m].radius));
        obstacles.push_back(
            PostObstacle(name + " column", at + island.column.position, island.column.radius));
    }
    // One surface serves the whole map, since Sea cuts out the ground of all the islands itself.
    in.ships.surfaces.push_back(Sea(level));
    return in;
}

float LevelGeometry::Reach(const LevelData::LandingZone& zone, const std::vector<Vector2>& shore,
                           float step) {
    const std::vector<Vector2> border = Outline(zone);
    float reach = 0;
    // The border's corners are measured first because the grid below can step past the outermost
    // points.
    for (const Vector2& p : border) reach = std::max(reach, Polygon::DistanceOutside(shore, p));
    Vector2 min, max;
    Polygon::Bounds(border, min, max);
    // Coarser over a zone too large for the step (where a float step would not even move a
    // large coordinate on), and never more than kMaxSamples a side.
    const float widest = std::max(max.x - min.x, max.y - min.y);
    // An extent that overflows a float cannot be sampled. Infinity compares above any finite
    // limit.
    if (!std::isfinite(widest)) return std::numeric_limits<float>::infinity();
    // A zone 100 wide keeps a step of 1, while one 1024 wide is sampled every 2 units. The row and
    // column counters end the loops even if rounding stalls a coordinate.
    step = std::max(step, widest / static_cast<float>(kMaxSamples));
    int rows = 0;
    for (float z = min.y; z <= max.y && rows <= kMaxSamples; z += step, ++rows) {
        int columns = 0;
        for (float x = min.x; x <= max.x && columns <= kMaxSamples; x += step, ++columns)
            if (Contains(zone, {x, z}))
                reach = std::max(reach, Polygon::DistanceOutside(shore, {x, z}));
    }
    return reach;
}

std::optional<Vector2> LevelGeometry::Uncovered(const LevelData::LandingZone& zone,
                                                const std::vector<Vector2>& shore, float offshore) {
    for (std::size_t i = 0, n = shore.size(); i < n; ++i) {
        const Vector2 a = shore[i], b = shore[(i + 1) % n];
        const float len = glm::length(b - a);
        // A repeated corner makes an edge without a direction; skipping it avoids a division by
        // zero.
        if (len <= 0) continue;
        const Vector2 d = (b - a) / len;
        const Vector2 out{d.y, -d.x};  // the right of a counter-clockwise edge is the sea
        // Every unit, up to kMaxSamples points an edge.
        const int steps =
            static_cast<int>(std::clamp(std::ceil(len), 1.0f, static_cast<float>(kMaxSamples)));
        // Both ends are tested, so a corner is checked twice, once along the outward normal of
        // each edge that meets there.
        for (int k = 0; k <= steps; ++k) {
            const Vector2 p =
                a + (b - a) * (static_cast<float>(k) / static_cast<float>(steps)) + out * offshore;
            if (!Contains(zone, p)) return p;
        }
    }
    return std::nullopt;
}

LevelData::LandingZone LevelGeometry::FitLandingZone(const LevelData::Ground& ground, float margin,
                                                     float height) {
    const std::vector<Vector2> shore = Outline(ground);
    // Fitted in the ellipse's own axes, so that a turned ellipse gets a turned box.
    const float frame = ground.shape == LevelData::Ground::Shape::Ellipse ? ground.heading : 0;
    std::vector<Vector2> local = shore;
    for (Vector2& p : local) p = Turn(p, -frame);
    Vector2 min, max;
    Polygon::Bounds(local, min, max);
    const Vector2 size = max - min;
    const Vector2 centre = Turn((min + max) * 0.5f, frame);

    LevelData::LandingZone circle;
    circle.shape = LevelData::LandingZone::Shape::Circle;
    circle.center = {centre.x, 0, centre.y};
    // The centre is the middle of the bounding box, and the farthest shore corner from it sets the
    // radius.
    for (const Vector2& p : shore) circle.radius = std::max(circle.radius, glm::length(p - centre));
    circle.radius += margin;

    LevelData::LandingZone box;
    box.shape = LevelData::LandingZone::Shape::Box;
    box.center = circle.center;
    // Twice the margin, because the size spans both sides.
    box.size = size + Vector2{2 * margin};
    box.heading = frame;

    LevelData::LandingZone stadium;
    stadium.shape = LevelData::LandingZone::Shape::Stadium;
    stadium.center = circle.center;
    const bool alongZ = size.y >= size.x;
    // A stadium's axis lies along +z at heading 0, so a shore longer in x needs another quarter
    // turn.
    stadium.heading = alongZ ? frame : frame + 90;
    // The axis takes up the difference between the two sides, and round ends cover the rest. A 30
    // by 20 rectangle gives length 10; its corner (15, 10) is 14.1 from the axis end (5, 0), so
    // the radius is 14.1 plus the margin.
    stadium.length = std::abs(size.y - size.x);
    const Axis axis = StadiumAxis(stadium);
    for (const Vector2& p : shore)
        stadium.radius = std::max(stadium.radius, Polygon::SegmentDistance(p, axis.a, axis.b));
    stadium.radius += margin;

    LevelData::LandingZone best = circle;
    float bestReach = Reach(circle, shore);
    for (const LevelData::LandingZone& z : {box, stadium}) {
        const float reach = Reach(z, shore);
        // Strictly less, so a tie keeps the earlier candidate: the circle first, then the box.
        if (reach < bestReach) {
            best = z;
            bestReach = reach;
        }
    }
    // Set once on the winner, as neither Reach nor Contains looks at the height.
    best.height = height;
    return best;
}
