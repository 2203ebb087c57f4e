/*
 * Rotation, vector and scalar helpers on top of glm, written so that degenerate input gives a
 * defined result instead of NaN: zero vectors, parallel directions and rounding past 1 are caught
 * before a division, asin or acos. Callers work in degrees, and conversion to radians happens at
 * the glm and trigonometric calls. Euler and EulerAngles share one rotation order and must change
 * together.
 */
#include "host/math/Math.h"

#include <algorithm>
#include <cmath>

namespace Math {

Quaternion Identity() { return Quaternion{1, 0, 0, 0}; }

Quaternion Euler(Vector3 d) {
    const Quaternion qx = glm::angleAxis(d.x * Deg2Rad, Vector3{1, 0, 0});
    const Quaternion qy = glm::angleAxis(d.y * Deg2Rad, Vector3{0, 1, 0});
    const Quaternion qz = glm::angleAxis(d.z * Deg2Rad, Vector3{0, 0, 1});
    return qy * qx * qz;
}

// The last test matters for tiny negatives: -0.000001 + 360 rounds to exactly 360 in a float,
// which must become 0.
static float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

// Gives an equivalent triple, not always the one put in, because asin keeps x within 90 degrees of
// 0: Euler(120, 0, 0) comes back as about (60, 180, 180).
Vector3 EulerAngles(const Quaternion& q) {
    // Inverse of Euler(): R = Ry * Rx * Rz.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]; element (row r, col c) = m[c][r]
    const float m12 = m[2][1];  // row 1, col 2
    const float sx = Clamp(-m12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Within about 0.26 degrees of straight up or down, y and z turn about the same axis and the
    // atan2 arguments below approach zero.
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put the whole yaw in y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(x * Rad2Deg), Wrap360(y * Rad2Deg), Wrap360(z * Rad2Deg)};
}

Quaternion AngleAxis(float degrees, Vector3 axis) {
    const Vector3 n = Normalized(axis);
    if (n == Vector3{0, 0, 0}) return Identity();
    return glm::angleAxis(degrees * Deg2Rad, n);
}

Quaternion LookRotation(Vector3 fwd, Vector3 upHint) {
    Vector3 f = Normalized(fwd);
    if (f == Vector3{0, 0, 0}) return Identity();
    // Up cross forward gives right in these axes: +y cross +z is +x. A zero `upHint` also ends in
    // the fallback below.
    Vector3 r = glm::cross(Normalized(upHint), f);
    if (SqrMagnitude(r) < 1e-12f) {
        // forward parallel to up: pick any right that is perpendicular
        r = glm::cross(std::abs(f.y) < 0.99f ? Vector3{0, 1, 0} : Vector3{1, 0, 0}, f);
    }
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Clamp01(t);
    Quaternion bb = b;
    // q and -q are the same rotation, so flipping the sign changes only the route.
    if (glm::dot(a, b) < 0) bb = -b;  // the short way round
    return glm::normalize(glm::slerp(a, bb, t));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    // The dot product is the cosine of half the angle: for 90 degrees apart it is 0.707, acos
    // gives 45, doubled 90.
    return 2.0f * std::acos(d) * Rad2Deg;
}

float Angle(Vector3 from, Vector3 to) {
    const float den = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
    if (den < 1e-15f) return 0;
    return std::acos(Clamp(glm::dot(from, to) / den, -1.0f, 1.0f)) * Rad2Deg;
}

float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    const float a = Angle(from, to);
    // With y up and yaw clockwise, rotating +z toward +x about +y is positive: the sign
    // comes from cross(from, to) against the axis.
    const float s = glm::dot(axis, glm::cross(from, to));
    // Opposite vectors have a zero cross product and so give +180.
    return s < 0 ? -a : a;
}

float SqrMagnitude(Vector3 v) { return glm::dot(v, v); }
float SqrMagnitude(Vector2 v) { return glm::dot(v, v); }
float Magnitude(Vector3 v) { return std::sqrt(glm::dot(v, v)); }

Vector3 Normalized(Vector3 v) {
    const float m = Magnitude(v);
    return m > 1e-5f ? v / m : Vector3{0, 0, 0};
}
Vector2 Normalized(Vector2 v) {
    const float m = std::sqrt(glm::dot(v, v));
    return m > 1e-5f ? v / m : Vector2{0, 0};
}
Vector3 ClampMagnitude(Vector3 v, float maxLength) {
    const float sq = SqrMagnitude(v);
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * Clamp01(t); }
// Also works for a falling range: from 10 to 0, the value 2.5 gives 0.75.
float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
float MoveTowards(float c, float t, float d) {
    if (std::abs(t - c) <= d) return t;
    return c + (t > c ? d : -d);
}
Vector3 MoveTowards(Vector3 c, Vector3 t, float d) {
    const Vector3 delta = t - c;
    const float m = Magnitude(delta);
    // The zero test prevents a division by zero when `d` is negative.
    if (m <= d || m == 0) return t;
    return c + delta / m * d;
}
// From 350 to 10 the raw difference is -340, which becomes +20; exactly -180 becomes +180.
float DeltaAngle(float current, float target) {
    float d = std::fmod(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}
bool Approximately(float a, float b) {
    // The tolerance grows with the values, about 0.001 near 1000, but never drops below 1e-6.
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f);
}

}  // namespace Math
