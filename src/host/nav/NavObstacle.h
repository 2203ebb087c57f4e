#pragma once

#include <string>

#include "host/math/Math.h"

// A solid carved out of a navigation mesh (a building on the ground, an island in the sea):
// nothing within the agent radius of it stays navigable. It carves the surfaces it overlaps
// vertically, and also ground up to maxClimb below its base, so a shape that floats a little
// above the ground still carves it.
struct NavObstacle {
    enum class Shape { Box, Cylinder };

    std::string name;  // names the obstacle in build messages
    Shape shape = Shape::Box;
    Vector3 center{0, 0, 0};  // world position of the shape's middle
    // Box: half its size along its own axes (all > 0), turned by `yaw` degrees about +y.
    Vector3 halfExtents{0.5f, 0.5f, 0.5f};
    float yaw = 0;
    // Cylinder: upright, `radius` > 0, `height` > 0 centred on `center`.
    float radius = 0.5f;
    float height = 1.0f;
};
