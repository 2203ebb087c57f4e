/*
 * Works out areas, distances, crossings, triangles and clipped pieces of outlines, much of it from
 * the sign of Side(), which tells the left of a line from its right. Triangulate relies on an
 * outline that SimpleProblem finds nothing wrong with. It and Subtract also rely on
 * counter-clockwise order, since the other order swaps inside and outside. Nothing is kept between
 * calls.
 */
#include "content/level/Polygon.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Which side of the line a -> b point p lies on: > 0 left, < 0 right, 0 on it.
float Side(Vector2 a, Vector2 b, Vector2 p) { return Cross(b - a, p - a); }

// Looks only at the box round ab, so the answer holds just for a p already known to lie on the
// line through a and b (Side() is 0).
bool OnSegment(Vector2 a, Vector2 b, Vector2 p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// Inside or on the border of the counter-clockwise triangle abc.
bool InTriangle(Vector2 a, Vector2 b, Vector2 c, Vector2 p) {
    return Side(a, b, p) >= 0 && Side(b, c, p) >= 0 && Side(c, a, p) >= 0;
}

std::string Corner(std::size_t i) { return "corner " + std::to_string(i); }

}  // namespace

float Polygon::SignedArea(const std::vector<Vector2>& poly) {
    // The square (0,0), (2,0), (2,2), (0,2) adds up 0 + 4 + 4 + 0 = 8, twice its area of 4.
    double twice = 0;
    for (std::size_t i = 0, n = poly.size(); i < n; ++i)
        twice += static_cast<double>(Cross(poly[i], poly[(i + 1) % n]));
    return static_cast<float>(twice * 0.5);
}

bool Polygon::Contains(const std::vector<Vector2>& poly, Vector2 p) {
    bool inside = false;
    // Counts the edges that a ray from p towards +x crosses. In a square from 0 to 10, p = (5, 5)
    // is level with the sides at x = 0 and x = 10 but left of the second only, so a single flip
    // leaves it inside. Without corners the loop does not run and the answer is false.
    for (std::size_t i = 0, n = poly.size(), j = n - 1; i < n; j = i++) {
        const Vector2 a = poly[i], b = poly[j];
        // The first test holds only when the ends differ in y, so the division is never by 0.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

float Polygon::SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // The clamp keeps the nearest point on the segment, at an end when p lies beyond it. Equal
    // ends would divide by 0, so t stays 0 and the distance is to a.
    const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

float Polygon::DistanceToEdge(const std::vector<Vector2>& poly, Vector2 p) {
    float best = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0, n = poly.size(); i < n; ++i)
        best = std::min(best, SegmentDistance(p, poly[i], poly[(i + 1) % n]));
    return best;
}

float Polygon::DistanceOutside(const std::vector<Vector2>& poly, Vector2 p) {
    return Contains(poly, p) ? 0.0f : DistanceToEdge(poly, p);
}

bool Polygon::SegmentsMeet(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    // In a true crossing each segment's ends lie strictly on opposite sides of the other. A zero
    // puts an end on the other's line, which counts only if it is within that segment too.
    const float d1 = Side(c, d, a), d2 = Side(c, d, b);
    const float d3 = Side(a, b, c), d4 = Side(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    return (d1 == 0 && OnSegment(c, d, a)) || (d2 == 0 && OnSegment(c, d, b)) ||
           (d3 == 0 && OnSegment(a, b, c)) || (d4 == 0 && OnSegment(a, b, d));
}

std::string Polygon::SimpleProblem(const std::vector<Vector2>& poly) {
    const std::size_t n = poly.size();
    if (n < 3) return "an outline needs at least 3 corners, got " + std::to_string(n);
    for (std::size_t i = 0; i < n; ++i)
        if (glm::length(poly[(i + 1) % n] - poly[i]) < 1e-3f)
            return Corner(i) + " and " + Corner((i + 1) % n) + " are the same point";
    for (std::size_t i = 0; i < n; ++i) {
        // Two edges in a row folding back on each other.
        const Vector2 a = poly[i], b = poly[(i + 1) % n], c = poly[(i + 2) % n];
        if (Cross(b - a, c - b) == 0 && glm::dot(b - a, c - b) < 0)
            return "the edges at " + Corner((i + 1) % n) + " fold back on each other";
        // Starts two edges on, as neighbouring edges share a corner and would count as meeting.
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
            if (SegmentsMeet(a, b, poly[j], poly[(j + 1) % n]))
                return "the edge from " + Corner(i) + " and the edge from " + Corner(j) + " cross";
        }
    }
    if (std::abs(SignedArea(poly)) < 1e-3f) return "the outline encloses no area";
    return {};
}

bool Polygon::Overlap(const std::vector<Vector2>& a, const std::vector<Vector2>& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j)
            if (SegmentsMeet(a[i], a[(i + 1) % a.size()], b[j], b[(j + 1) % b.size()])) return true;
    // With no edges meeting, each outline is wholly inside or wholly outside the other, so one
    // corner of each settles it.
    return (!a.empty() && Contains(b, a[0])) || (!b.empty() && Contains(a, b[0]));
}

std::vector<std::uint32_t> Polygon::Triangulate(const std::vector<Vector2>& poly) {
    std::vector<std::uint32_t> out;
    std::vector<std::uint32_t> left(poly.size());
    for (std::size_t i = 0; i < poly.size(); ++i) left[i] = static_cast<std::uint32_t>(i);
    // Each pass cuts off one corner as a triangle: 5 corners give two cuts and the last three
    // corners, 9 indices in all.
    while (left.size() > 3) {
        const std::size_t n = left.size();
        std::size_t ear = n;
        for (std::size_t i = 0; i < n && ear == n; ++i) {
            const Vector2 a = poly[left[(i + n - 1) % n]], b = poly[left[i]],
                          c = poly[left[(i + 1) % n]];
            if (Side(a, b, c) <= 0) continue;  // a reflex or flat corner is no ear
            bool empty = true;
            for (std::size_t k = 0; k < n && empty; ++k) {
                if (k == i || k == (i + n - 1) % n || k == (i + 1) % n) continue;
                empty = !InTriangle(a, b, c, poly[left[k]]);
            }
            if (empty) ear = i;
        }
        // A simple polygon always has an ear; rounding can hide it in nearly flat runs of
        // corners (finely cut circles), where cutting the flattest corner is harmless.
        if (ear == n) {
            float flattest = std::numeric_limits<float>::infinity();
            for (std::size_t i = 0; i < n; ++i) {
                const float turn = std::abs(
                    Side(poly[left[(i + n - 1) % n]], poly[left[i]], poly[left[(i + 1) % n]]));
                if (turn < flattest) {
                    flattest = turn;
                    ear = i;
                }
            }
        }
        // Previous, ear, next is the outline's own order, which keeps a left-turning ear
        // counter-clockwise.
        out.insert(out.end(), {left[(ear + n - 1) % n], left[ear], left[(ear + 1) % n]});
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(ear));
    }
    if (left.size() == 3) out.insert(out.end(), left.begin(), left.end());
    return out;
}

std::vector<Vector2> Polygon::ClipLeft(const std::vector<Vector2>& convex, Vector2 a, Vector2 b) {
    std::vector<Vector2> out;
    for (std::size_t i = 0, n = convex.size(); i < n; ++i) {
        const Vector2 p = convex[i], q = convex[(i + 1) % n];
        const float sp = Side(a, b, p), sq = Side(a, b, q);
        // Corners on the line would come out twice: once kept, once as a crossing (1e-4 is
        // a few float steps at the size of a map).
        auto add = [&](Vector2 v) {
            if (out.empty() || glm::length(v - out.back()) > 1e-4f) out.push_back(v);
        };
        if (sp >= 0) add(p);
        // Side() grows evenly with the distance from the line, so sp = 3 and sq = -1 put the
        // crossing 3 / 4 of the way from p to q.
        if ((sp > 0 && sq < 0) || (sp < 0 && sq > 0)) add(p + (q - p) * (sp / (sp - sq)));
    }
    if (out.size() > 1 && glm::length(out.front() - out.back()) <= 1e-4f) out.pop_back();
    if (out.size() < 3) out.clear();
    return out;
}

std::vector<std::vector<Vector2>> Polygon::Subtract(const std::vector<Vector2>& convex,
                                                    const std::vector<Vector2>& hole) {
    std::vector<std::vector<Vector2>> pieces;
    std::vector<Vector2> rest = convex;
    // Each edge of the hole cuts off what lies outside it as a finished piece and passes the rest
    // on, so no two pieces share area. A square from 0 to 10 less one from 4 to 6, lower edge
    // first, gives 40 + 24 + 24 + 8 = 96. What remains at the end lies in the hole and is dropped.
    for (std::size_t i = 0, n = hole.size(); i < n && !rest.empty(); ++i) {
        const Vector2 a = hole[i], b = hole[(i + 1) % n];
        // The edge is taken backwards, so that ClipLeft keeps its outer side.
        std::vector<Vector2> outside = ClipLeft(rest, b, a);
        if (!outside.empty() && std::abs(SignedArea(outside)) > 1e-9f)
            pieces.push_back(std::move(outside));
        rest = ClipLeft(rest, a, b);
    }
    return pieces;
}

void Polygon::Bounds(const std::vector<Vector2>& poly, Vector2& min, Vector2& max) {
    // Starts from a real corner, as starting from 0 would stretch the box to the origin.
    min = max = poly.empty() ? Vector2{0, 0} : poly[0];
    for (const Vector2& p : poly) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
}
