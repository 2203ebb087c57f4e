#pragma once

#include <cstdint>

#include "host/math/Math.h"

// The game's one random source. Seeded once per run; the same seed and input give the
// same game. (xoshiro128** with SplitMix seeding: the same numbers on every platform.)
class Random {
public:
    static void InitState(std::uint64_t seed);
    // Integer in [min, maxExclusive); min when the range is empty.
    static int Range(int min, int maxExclusive);
    // Float in [min, maxInclusive].
    static float Range(float min, float maxInclusive);
    static float value();  // [0, 1]
    static Quaternion rotationUniform();
    static Vector3 insideUnitSphere();
    static Vector2 insideUnitCircle();

    static std::uint32_t NextUInt();
};
