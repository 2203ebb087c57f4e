#pragma once

#include <string>
#include <vector>

#include "host/math/Math.h"

// A triangle soup the agents may stand on (ground, sea), in world coordinates. Triangles of
// either winding count; those steeper than the mesh's maxSlope are left out.
struct NavSurface {
    std::string name;               // names the surface in build messages
    std::vector<Vector3> vertices;  // world space
    std::vector<int> indices;       // three per triangle, into `vertices`
};
