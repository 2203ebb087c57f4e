/*
 * Geometry and easing for drawing, with no state of its own: each function works from its
 * arguments alone. Hides tests the line of sight to each point with SegmentHits, against a world
 * box such as WorldBox makes. AboveDeck works in the ship's space instead, where the hull is an
 * upright box however the ship is turned.
 */
#include "app/desktop/render/OcclusionFade.h"

#include <algorithm>
#include <cmath>

OcclusionFade::Box OcclusionFade::WorldBox(const glm::mat4& model, Vector3 lo, Vector3 hi) {
    Box box;
    bool first = true;
    for (int k = 0; k < 8; ++k) {
        // The bits of k pick the corner: 5 takes the high x, the low y and the high z. All eight
        // are needed, since after a turn any of them may be the outermost.
        const Vector3 corner{(k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z};
        const Vector3 w = Vector3(model * glm::vec4(corner, 1));
        // The first corner replaces the box's zeros, which would otherwise stretch it to the
        // world's origin.
        box.lo = first ? w : glm::min(box.lo, w);
        box.hi = first ? w : glm::max(box.hi, w);
        first = false;
    }
    return box;
}

bool OcclusionFade::SegmentHits(Vector3 a, Vector3 b, const Box& box) {
    // Slabs: the part of the segment (t in [0, 1]) inside each pair of planes.
    float t0 = 0, t1 = 1;
    const Vector3 d = b - a;
    for (int i = 0; i < 3; ++i) {
        // Almost parallel to these planes, the segment is inside the slab all along or not at all,
        // and dividing by d would be useless.
        if (std::abs(d[i]) < 1e-6f) {
            if (a[i] < box.lo[i] || a[i] > box.hi[i]) return false;
            continue;
        }
        float n = (box.lo[i] - a[i]) / d[i];
        float f = (box.hi[i] - a[i]) / d[i];
        // A segment running the negative way meets the high plane first: from 10 to 0 against 2..4
        // gives 0.8 and 0.6, swapped to 0.6 and 0.8.
        if (n > f) std::swap(n, f);
        t0 = std::max(t0, n);
        t1 = std::min(t1, f);
        // Only a gap between the intervals is a miss; a mere touch, with t0 equal to t1, counts as
        // a hit.
        if (t0 > t1) return false;
    }
    return true;
}

bool OcclusionFade::Hides(Vector3 eye, const Box& box, const std::vector<Vector3>& points) {
    const auto inside = [&box](Vector3 p) {
        return p.x >= box.lo.x && p.x <= box.hi.x && p.y >= box.lo.y && p.y <= box.hi.y &&
               p.z >= box.lo.z && p.z <= box.hi.z;
    };
    if (inside(eye)) return false;  // the eye in a building: nothing to fade toward
    return std::any_of(points.begin(), points.end(),
                       [&](Vector3 p) { return !inside(p) && SegmentHits(eye, p, box); });
}

Vector3 OcclusionFade::AboveDeck(Vector3 eye, const glm::mat4& toLocal, const glm::mat4& toWorld,
                                 const Box& hull) {
    Vector3 local = Vector3(toLocal * glm::vec4(eye, 1));
    // With the hull's top at 2 the deck level is 2.6, and an eye at 2.3 is lifted as well. The
    // sides get the same margin, the bottom none.
    const float deck = hull.hi.y + kDeckClear;
    if (local.x < hull.lo.x - kDeckClear || local.x > hull.hi.x + kDeckClear ||
        local.z < hull.lo.z - kDeckClear || local.z > hull.hi.z + kDeckClear ||
        local.y < hull.lo.y || local.y >= deck)
        return eye;
    local.y = deck;
    return Vector3(toWorld * glm::vec4(local, 1));
}

float OcclusionFade::Ease(float alpha, float target, float dt) {
    // The clamp keeps a long frame from overshooting: a dt of 0.25 would give a factor of 2, but
    // is held to 1 and lands on the target.
    return alpha + (target - alpha) * std::clamp(kRate * dt, 0.0f, 1.0f);
}
