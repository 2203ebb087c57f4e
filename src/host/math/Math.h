#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// Conventions: y is up, +z is forward, +x is right; yaw 90 degrees faces +x (clockwise seen
// from above). Euler angles are in degrees and apply z, then x, then y.
using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Vector2Int = glm::ivec2;
using Quaternion = glm::quat;

namespace Math {

inline constexpr float Deg2Rad = 0.017453292519943295f;
inline constexpr float Rad2Deg = 57.29577951308232f;

inline const Vector3 up{0, 1, 0};
inline const Vector3 forward{0, 0, 1};
inline const Vector3 right{1, 0, 0};

Quaternion Identity();
// Rotation from Euler angles in degrees (z first, then x, then y).
Quaternion Euler(Vector3 degrees);
inline Quaternion Euler(float x, float y, float z) { return Euler(Vector3{x, y, z}); }
// Euler angles in degrees, each in [0, 360).
Vector3 EulerAngles(const Quaternion& q);
Quaternion AngleAxis(float degrees, Vector3 axis);
// Rotation whose +z is `forward` and whose +y leans toward `up`; identity for a zero forward.
Quaternion LookRotation(Vector3 forward, Vector3 up = Math::up);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);  // t clamped to [0, 1]
// Angle in degrees between two rotations.
float Angle(const Quaternion& a, const Quaternion& b);
// Unsigned angle in degrees between two vectors; 0 when either is zero.
float Angle(Vector3 from, Vector3 to);
// Angle in degrees from `from` to `to`, positive when turning clockwise about `axis`
// seen from the axis' tip looking down (so about +y, +z to +x is +90).
float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);

float SqrMagnitude(Vector3 v);
float SqrMagnitude(Vector2 v);
float Magnitude(Vector3 v);
// Unit vector; zero stays zero (so does anything too short to normalise).
Vector3 Normalized(Vector3 v);
Vector2 Normalized(Vector2 v);
Vector3 ClampMagnitude(Vector3 v, float maxLength);

float Clamp(float v, float lo, float hi);
float Clamp01(float v);
int Clamp(int v, int lo, int hi);
float Lerp(float a, float b, float t);        // t clamped
Vector3 Lerp(Vector3 a, Vector3 b, float t);  // t clamped
float InverseLerp(float a, float b, float v);
float MoveTowards(float current, float target, float maxDelta);
Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance);
// Shortest signed difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
bool Approximately(float a, float b);

}  // namespace Math
