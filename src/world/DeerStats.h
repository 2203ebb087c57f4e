#pragma once

#include <cstdint>
#include <vector>

#include "host/math/Math.h"
#include "host/scene/LayerMask.h"
#include "host/scene/Template.h"

// Deer settings shared by every island (a tuning asset made in the scene).
class DeerStats {
public:
    std::vector<Template> instaces;  // not used by the placement: deer come from the "Deer" pool
    float _respawnTime = 15;         // seconds before a replacement deer is placed
    float castRadius = 0.6f;         // of the downward cast that looks for ground
    std::uint32_t mask = LayerMask::Everything;  // layers that cast can hit
    Vector2Int count{15, 30};                    // not used by the placement
    Vector2 scale{0.7f, 1};                      // a deer's uniform size factor, both ends included
    Vector2 radius{5, 8};                        // reach of the deer area, both ends included
    float minDistance = 1;                       // not used by the placement
};
