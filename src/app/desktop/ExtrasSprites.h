#pragma once

#include <imgui.h>

#include <string>

#include "host/math/Color.h"

// The drawn sprites of what is shown around the game (the first-minute hints, the stars of
// the win screen and the level strip), in the box from `lo` to `hi` (ImGui points), in
// `color` (white shows them as they are) times `alpha`:
//   "Star"   a five-pointed star with a darker rim
//   "Hand"   a hand with its finger pointing up, as a finger pressing the screen
class ExtrasSprites {
public:
    // False (nothing drawn) for a sprite not listed here.
    static bool Draw(ImDrawList& list, const std::string& sprite, ImVec2 lo, ImVec2 hi, Color color,
                     float alpha);
};
