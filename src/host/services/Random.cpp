/*
 * Draws every random value from one shared four-word state: InitState fills it from a seed,
 * NextUInt advances it, and the other methods turn its draws into ranges, rotations and points.
 * Results depend on the order and number of calls, so adding or removing one draw shifts
 * everything after it.
 */
#include "host/services/Random.h"

#include <cmath>

namespace {
std::uint32_t s[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x0BADC0DEu};

std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// Advances x through the reference, so that successive calls give different words from one seed.
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::InitState(std::uint64_t seed) {
    std::uint64_t x = seed;
    const std::uint64_t a = SplitMix(x), b = SplitMix(x);
    s[0] = static_cast<std::uint32_t>(a);
    s[1] = static_cast<std::uint32_t>(a >> 32);
    s[2] = static_cast<std::uint32_t>(b);
    s[3] = static_cast<std::uint32_t>(b >> 32);
    // An all-zero state would stay zero forever, because the update only shifts, rotates and xors.
    if ((s[0] | s[1] | s[2] | s[3]) == 0) s[0] = 1;
}

std::uint32_t Random::NextUInt() {
    const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

int Random::Range(int min, int maxExclusive) {
    // An empty range returns without using up a draw.
    if (maxExclusive <= min) return min;
    // Widened to 64 bits because the span can exceed int. For Range(0, 6) a draw of 0x80000000
    // gives 2^31 * 6 >> 32 = 3.
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Multiply-shift keeps it unbiased enough for game use and identical everywhere.
    const std::uint64_t r = (static_cast<std::uint64_t>(NextUInt()) * span) >> 32;
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r));
}

// Keeps the top 24 bits, which a float holds exactly; the largest draw gives exactly 1.
float Random::value() { return static_cast<float>(NextUInt() >> 8) / static_cast<float>(0xFFFFFF); }

float Random::Range(float min, float maxInclusive) { return min + (maxInclusive - min) * value(); }

Quaternion Random::rotationUniform() {
    // Shoemake's method.
    const float u1 = value(), u2 = value() * 6.2831853f, u3 = value() * 6.2831853f;
    const float a = std::sqrt(1 - u1), b = std::sqrt(u1);
    return glm::normalize(
        Quaternion{a * std::cos(u2), a * std::sin(u2), b * std::sin(u3), b * std::cos(u3)});
}

// Draws points in the enclosing cube until one falls inside, about 52% of tries, so the number of
// draws varies.
Vector3 Random::insideUnitSphere() {
    for (;;) {
        const Vector3 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (Math::SqrMagnitude(v) <= 1.0f) return v;
    }
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        const Vector2 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (Math::SqrMagnitude(v) <= 1.0f) return v;
    }
}
