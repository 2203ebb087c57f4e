#pragma once

#include <imgui.h>

#include <algorithm>
#include <array>
#include <utility>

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

    // The upright box round a widget's four corners on screen: top-left, bottom-right.
    static std::pair<ImVec2, ImVec2> Bounds(const std::array<ImVec2, 4>& corners) {
        ImVec2 lo = corners[0], hi = corners[0];
        for (const ImVec2& p : corners) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        return {lo, hi};
    }

    static ImU32 Pack(Color c, float alpha = 1) {
        auto byte = [](float v) { return static_cast<int>(Math::Clamp01(v) * 255.0f + 0.5f); };
        return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha));
    }
};
