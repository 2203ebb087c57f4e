#pragma once

#include <imgui.h>

#include "host/math/Color.h"
#include "host/math/Math.h"

// The game's screen (pixels from the bottom-left corner, as Screen and the widgets count
// them) against ImGui's (points from the top-left corner).
struct ScreenSpace {
    float width = 1, height = 1;  // pixels
    float pointsPerPixel = 1;     // below 1 on high-density displays

    ImVec2 ToImGui(Vector2 pixels) const {
        return {pixels.x * pointsPerPixel, (height - pixels.y) * pointsPerPixel};
    }
    float Length(float pixels) const { return pixels * pointsPerPixel; }

    static ImU32 Pack(Color c, float alpha = 1) {
        auto byte = [](float v) { return static_cast<int>(Math::Clamp01(v) * 255.0f + 0.5f); };
        return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha));
    }
};
