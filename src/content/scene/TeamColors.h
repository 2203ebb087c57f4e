#pragma once

#include <array>
#include <cstdio>
#include <string>

#include "core/TeamType.h"
#include "host/math/Color.h"

// The four team colours: the only place they are written. Bodies, flags, columns, the
// strength bar, health bars, the mini-map and the sim and batch reports all take them from
// here, so a second palette (say, one for colour-blind players) is one more `Palette` beside
// `kStandard`. Each is named as it looks: blue, red, yellow, pink; they keep apart in
// lightness as well as hue (red is darker than pink, yellow the lightest).
class TeamColors {
public:
    using Palette = std::array<Color, 4>;  // indexed by TeamType

    static constexpr Color kBlue{0.0f, 0.447f, 0.698f, 1};      // #0072B2
    static constexpr Color kRed{0.847f, 0.106f, 0.125f, 1};     // #D81B20
    static constexpr Color kYellow{0.941f, 0.894f, 0.259f, 1};  // #F0E442
    static constexpr Color kPink{0.8f, 0.475f, 0.655f, 1};      // #CC79A7
    static constexpr Palette kStandard{kBlue, kRed, kYellow, kPink};

    static constexpr Color Of(TeamType team, const Palette& palette = kStandard) {
        const auto i = static_cast<std::size_t>(team);
        return i < palette.size() ? palette[i] : palette[0];
    }

    // The palette of the "colour-blind-safe" setting: all four from the Okabe-Ito set (blue,
    // vermillion, yellow, reddish purple), far apart in lightness as well as in hue, so that
    // they stay apart for deuteranopes and protanopes whatever the default palette becomes.
    static constexpr Palette kColourBlindSafe{{
        {0.0f, 0.447f, 0.698f, 1},    // #0072B2 blue
        {0.835f, 0.369f, 0.0f, 1},    // #D55E00 vermillion
        {0.941f, 0.894f, 0.259f, 1},  // #F0E442 yellow
        {0.8f, 0.475f, 0.655f, 1},    // #CC79A7 reddish purple
    }};
    static constexpr Color ColourBlindSafe(TeamType team) { return Of(team, kColourBlindSafe); }

    // "#rrggbb", for the HTML reports.
    static std::string Hex(Color c) {
        const auto byte = [](float v) {
            const float clamped = v < 0 ? 0 : (v > 1 ? 1 : v);
            return static_cast<unsigned>(clamped * 255.0f + 0.5f);
        };
        char text[8];
        std::snprintf(text, sizeof text, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
        return text;
    }
    static std::string Hex(TeamType team) { return Hex(Of(team)); }
};
