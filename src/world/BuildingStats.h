#pragma once

#include <cstdint>
#include <vector>

#include "host/math/Math.h"
#include "host/scene/LayerMask.h"
#include "host/scene/Template.h"

// Building settings shared by every island (a tuning asset made in the scene). Buildings
// are placed in the levels by hand: nothing in the game reads these values yet.
class BuildingStats {
public:
    std::vector<Template> buildngs;
    float castSphereRadius = 3;
    std::uint32_t _mask = LayerMask::Everything;
    Vector2 spawnRadius{2, 6};
};
