#pragma once

#include <functional>
#include <vector>

#include "host/math/Math.h"

class Island;

// Where a ship at `at` bound for `goal` (centred at `centre`) should steer: past the near side
// of the first island in its way, else straight at the goal. An island counts as in the way
// when the line to the goal passes within its radius (`radius(island)` + `clearance`); the one
// the ship is leaving (already within that) is passed over. Shared by the rivals' autopilot and
// the bot's helmsman, so the two sail round the archipelago alike.
class SeaRoute {
public:
    static Vector3 Aim(Vector3 at, Vector3 centre, const Island* goal,
                       const std::vector<Island*>& islands, float clearance,
                       const std::function<float(const Island&)>& radius);
};
