/*
 * Reports the first unusable field, radius before height; unlike the radius, a height of 0 is
 * accepted.
 */
#include "host/physics/CapsuleCollider.h"

#include <cmath>

std::string CapsuleCollider::ShapeProblem() const {
    if (!(radius > 0) || !std::isfinite(radius))
        return "radius " + Number(radius) + " is not a positive number";
    if (!(height >= 0) || !std::isfinite(height))
        return "height " + Number(height) + " is negative or not a number";
    return {};
}
