/*
 * Tests islands against the flat x-z line from ship to goal and yields one detour point; nothing
 * is remembered between calls, so rounding several islands takes fresh calls as the ship moves.
 */
#include "rivals/SeaRoute.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/scene/GameObject.h"
#include "host/scene/Transform.h"
#include "world/Island.h"

Vector3 SeaRoute::Aim(Vector3 at, Vector3 centre, const Island* goal,
                      const std::vector<Island*>& islands, float clearance,
                      const std::function<float(const Island&)>& radius) {
    Vector3 aim = centre;
    float nearestBlock = std::numeric_limits<float>::max();
    for (Island* i : islands) {
        if (!i || i == goal) continue;
        const Vector3 p3 = i->transform().position();
        const float r = radius(*i) + clearance;
        const float dx = at.x - p3.x, dz = at.z - p3.z;
        if (std::sqrt(dx * dx + dz * dz) < r) continue;  // the island being left
        const Vector2 a{at.x, at.z}, b{centre.x, centre.z}, p{p3.x, p3.z};
        const Vector2 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        if (len2 < 1) continue;
        const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
        const Vector2 closest = a + ab * t;
        // A t of 0 or 1 puts the island behind the ship or beyond the goal, where it blocks
        // nothing.
        if (glm::length(p - closest) >= r || t <= 0 || t >= 1) continue;
        const float along = t * std::sqrt(len2);
        if (along >= nearestBlock) continue;
        nearestBlock = along;
        Vector2 side = closest - p;
        // A line through the island's very centre leaves no side to normalize, so its
        // perpendicular stands in.
        if (glm::length(side) < 1e-3f) side = Vector2{-ab.y, ab.x};
        side = glm::normalize(side);
        // With r at 26 the point lies 30 from the centre, outside the blocked circle.
        const Vector2 pass = p + side * (r + 4);
        aim = Vector3{pass.x, 0, pass.y};
    }
    return aim;
}
