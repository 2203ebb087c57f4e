/*
 * Tests the sides in x, y, z order, refusing zero, negative, NaN and infinite ones with one
 * message.
 */
#include "host/physics/BoxCollider.h"

#include <cmath>

std::string BoxCollider::ShapeProblem() const {
    for (int i = 0; i < 3; ++i)
        if (!(size[i] > 0) || !std::isfinite(size[i]))
            return "size (" + Number(size.x) + ", " + Number(size.y) + ", " + Number(size.z) +
                   ") has a side that is not a positive number";
    return {};
}
