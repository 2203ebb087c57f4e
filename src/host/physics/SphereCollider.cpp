/*
 * Rejects a zero, negative, infinite or NaN radius with a readable message.
 */
#include "host/physics/SphereCollider.h"

#include <cmath>

std::string SphereCollider::ShapeProblem() const {
    if (!(radius > 0) || !std::isfinite(radius))
        return "radius " + Number(radius) + " is not a positive number";
    return {};
}
