/*
 * Turns primitives into a flat list of triangle corners, split into parts that carry their own
 * colour, motion and pivot. The solids work out their corners in local coordinates and pass them
 * through Quad or straight to Triangle, which applies the current placement and appends to the
 * last part. Part and Place set state that later shapes use, so they come before the shapes they
 * are meant for. Build hands the mesh over and leaves the builder empty for another one.
 */
#include "app/desktop/MeshBuilder.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace {
constexpr float kTau = 6.28318530718f;
}

// The placement carries over from the part before. The pivot is stored as given, not put through
// the placement.
MeshBuilder& MeshBuilder::Part(std::optional<Color> color, ShapeMesh::Motion motion,
                               Vector3 pivot) {
    ShapeMesh::Part p;
    p.motion = motion;
    p.pivot = pivot;
    // A part is a run of positions: after two triangles the next part starts at 6. This works
    // because positions are only ever appended, and to the last part.
    p.first = static_cast<int>(mesh_.positions.size());
    p.color = color;
    mesh_.parts.push_back(p);
    return *this;
}

MeshBuilder& MeshBuilder::Place(Vector3 at, Vector3 eulerDegrees, Vector3 scale) {
    // Read from the right: a point is scaled, then turned, then moved. The matrix replaces the one
    // before, so placements don't add up, and shapes already added stay where they are.
    placement_ = glm::translate(glm::mat4(1), at) * glm::mat4_cast(Math::Euler(eulerDegrees)) *
                 glm::scale(glm::mat4(1), scale);
    return *this;
}

Vector3 MeshBuilder::At(Vector3 local) const { return Vector3(placement_ * glm::vec4(local, 1)); }

MeshBuilder& MeshBuilder::Triangle(Vector3 a, Vector3 b, Vector3 c) {
    // A shape added before any Part call gets a part with the default arguments, so that back()
    // below has something to count in.
    if (mesh_.parts.empty()) Part();
    mesh_.positions.push_back(At(a));
    mesh_.positions.push_back(At(b));
    mesh_.positions.push_back(At(c));
    mesh_.parts.back().count += 3;
    return *this;
}

// The split runs along a-c. The solids here list corners counter-clockwise seen from outside, and
// both halves keep that order; a placement with one negative scale reverses it.
void MeshBuilder::Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
}

MeshBuilder& MeshBuilder::Box(Vector3 s) { return Taper({s.x, s.z}, {s.x, s.z}, s.y); }

MeshBuilder& MeshBuilder::Taper(Vector2 bottom, Vector2 top, float height) {
    // The second component of `bottom` and `top` is the depth along z, not a height.
    const float bx = bottom.x / 2, bz = bottom.y / 2, tx = top.x / 2, tz = top.y / 2;
    const Vector3 p[8] = {{-bx, 0, -bz},    {bx, 0, -bz},       {bx, 0, bz},
                          {-bx, 0, bz},     {-tx, height, -tz}, {tx, height, -tz},
                          {tx, height, tz}, {-tx, height, tz}};
    Quad(p[0], p[1], p[2], p[3]);  // bottom
    Quad(p[4], p[7], p[6], p[5]);  // top
    Quad(p[0], p[4], p[5], p[1]);  // -z
    Quad(p[1], p[5], p[6], p[2]);  // +x
    Quad(p[2], p[6], p[7], p[3]);  // +z
    Quad(p[3], p[7], p[4], p[0]);  // -x
    return *this;
}

MeshBuilder& MeshBuilder::Prism(Vector3 s) {
    const float x = s.x / 2, z = s.z / 2, y = s.y;
    const Vector3 a{-x, 0, -z}, b{x, 0, -z}, c{x, 0, z}, d{-x, 0, z};
    const Vector3 ra{-x, y, 0}, rb{x, y, 0};
    Quad(a, b, c, d);
    Quad(a, ra, rb, b);  // -z slope
    Quad(d, c, rb, ra);  // +z slope
    Triangle(a, d, ra);  // gables
    Triangle(b, rb, c);
    return *this;
}

MeshBuilder& MeshBuilder::Frustum(float bottom, float top, float height, int segments) {
    for (int i = 0; i < segments; ++i) {
        // Angles start at +z and turn towards +x: with 4 segments the first wall runs from (0, 0,
        // 1) to (1, 0, 0), times the radius.
        const float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vector3 d0{std::sin(a0), 0, std::cos(a0)}, d1{std::sin(a1), 0, std::cos(a1)};
        const Vector3 up{0, height, 0};
        if (top > 0) {
            Quad(d0 * bottom, d1 * bottom, d1 * top + up, d0 * top + up);
            Triangle(up, d0 * top + up, d1 * top + up);
        } else {
            Triangle(d0 * bottom, d1 * bottom, up);
        }
        // The lid is wound the other way round from the top one, so that it faces down. A bottom
        // radius of 0 has no lid.
        if (bottom > 0) Triangle({0, 0, 0}, d1 * bottom, d0 * bottom);
    }
    return *this;
}

MeshBuilder& MeshBuilder::Cylinder(float radius, float height, int segments) {
    return Frustum(radius, radius, height, segments);
}

MeshBuilder& MeshBuilder::Sphere(float radius, int rings, int segments) {
    auto point = [&](int ring, int seg) {
        const float theta = 3.14159265f * static_cast<float>(ring) / static_cast<float>(rings);
        const float phi = kTau * static_cast<float>(seg) / static_cast<float>(segments);
        return Vector3{radius * std::sin(theta) * std::sin(phi), radius - radius * std::cos(theta),
                       radius * std::sin(theta) * std::cos(phi)};
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const Vector3 a = point(r, s), b = point(r, s + 1), c = point(r + 1, s + 1),
                          d = point(r + 1, s);
            // At the poles one edge of the patch shrinks to a point, so a single triangle is
            // enough. With 8 rings and 14 segments that gives 2 * 14 + 6 * 28 = 196 triangles.
            if (r == 0)
                Triangle(a, c, d);
            else if (r == rings - 1)
                Triangle(a, b, d);
            else
                Quad(a, b, c, d);
        }
    return *this;
}

MeshBuilder& MeshBuilder::Capsule(float radius, float height, int segments) {
    // Radius 0.5 and height 2 leave a body of 1 between the caps. A height below twice the radius
    // gives a body of 0, and so a sphere taller than was asked for.
    const float body = std::max(0.0f, height - 2 * radius);
    const int half = 4;  // rings per cap
    auto ringPoint = [&](float y, float r, int seg) {
        const float phi = kTau * static_cast<float>(seg) / static_cast<float>(segments);
        return Vector3{r * std::sin(phi), y, r * std::cos(phi)};
    };
    // Rings from the bottom pole to the top pole: the lower cap, then the upper one.
    std::vector<std::pair<float, float>> rings;  // (y, radius)
    for (int i = 0; i <= half; ++i) {
        const float t = 1.5707963f * static_cast<float>(i) / half;  // 0 at the pole
        rings.push_back({radius - radius * std::cos(t), radius * std::sin(t)});
    }
    for (int i = 0; i <= half; ++i) {
        const float t = 1.5707963f * static_cast<float>(i) / half;
        rings.push_back({radius + body + radius * std::sin(t), radius * std::cos(t)});
    }
    // The body has no loop of its own: its wall is the strip between the last ring of the lower
    // cap and the first of the upper one.
    for (std::size_t r = 0; r + 1 < rings.size(); ++r)
        for (int s = 0; s < segments; ++s) {
            const auto [y0, r0] = rings[r];
            const auto [y1, r1] = rings[r + 1];
            const Vector3 a = ringPoint(y0, r0, s), b = ringPoint(y0, r0, s + 1),
                          c = ringPoint(y1, r1, s + 1), d = ringPoint(y1, r1, s);
            if (r0 <= 0)
                Triangle(a, c, d);
            else if (r1 <= 0)
                Triangle(a, b, d);
            else if (y1 != y0 || r1 != r0)
                Quad(a, b, c, d);
        }
    return *this;
}

MeshBuilder& MeshBuilder::Plane(Vector2 size) {
    const float x = size.x / 2, z = size.y / 2;
    Quad({-x, 0, -z}, {-x, 0, z}, {x, 0, z}, {x, 0, -z});
    return *this;
}

ShapeMesh MeshBuilder::Build() {
    ShapeMesh out = std::move(mesh_);
    // Moved-from vectors are only promised to be valid, so the mesh is reset explicitly; the
    // placement goes back to identity, or the next mesh would inherit it.
    mesh_ = {};
    placement_ = glm::mat4(1);
    return out;
}
