#pragma once

#include "host/math/Math.h"

class Collider;

// The nearest hit of a ray or sphere cast.
struct RaycastHit {
    Vector3 point{0, 0, 0};        // world point where the cast touched the collider's surface
    Vector3 normal{0, 1, 0};       // unit surface normal there, facing back along the cast
    float distance = 0;            // how far the cast travelled before the touch, in units
    Collider* collider = nullptr;  // the collider hit; valid until its object is destroyed
};
