#pragma once

#include <vector>

#include "host/nav/NavAgentSettings.h"
#include "host/nav/NavObstacle.h"
#include "host/nav/NavSurface.h"

// What one navigation mesh is built from. No surfaces means no mesh of that kind.
struct NavMeshSource {
    std::vector<NavSurface> surfaces;
    std::vector<NavObstacle> obstacles;
    NavAgentSettings agent;
};
