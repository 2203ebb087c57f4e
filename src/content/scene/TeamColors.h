#pragma once

#include "core/TeamType.h"
#include "host/math/Color.h"

// The four team colours, from the Okabe-Ito palette, which people with the common kinds of
// colour blindness still tell apart: blue, vermillion, yellow and reddish purple. Bodies,
// flags, columns, the strength bar, health bars and the mini-map all use them.
class TeamColors {
public:
    static constexpr Color kBlue{0.0f, 0.447f, 0.698f, 1};      // #0072B2
    static constexpr Color kRed{0.835f, 0.369f, 0.0f, 1};       // #D55E00
    static constexpr Color kYellow{0.941f, 0.894f, 0.259f, 1};  // #F0E442
    static constexpr Color kPink{0.8f, 0.475f, 0.655f, 1};      // #CC79A7

    static constexpr Color Of(TeamType team) {
        switch (team) {
            case TeamType::Blue:
                return kBlue;
            case TeamType::Red:
                return kRed;
            case TeamType::Yellow:
                return kYellow;
            case TeamType::Pink:
                return kPink;
        }
        return kBlue;
    }

    // The palette of the "colour-blind-safe" setting: all four from the Okabe-Ito set (blue,
    // vermillion, yellow, reddish purple), far apart in lightness as well as in hue, so that
    // they stay apart for deuteranopes and protanopes whatever the default palette becomes.
    static constexpr Color kColourBlindSafe[4] = {
        {0.0f, 0.447f, 0.698f, 1},    // #0072B2 blue
        {0.835f, 0.369f, 0.0f, 1},    // #D55E00 vermillion
        {0.941f, 0.894f, 0.259f, 1},  // #F0E442 yellow
        {0.8f, 0.475f, 0.655f, 1},    // #CC79A7 reddish purple
    };
    static constexpr Color ColourBlindSafe(TeamType team) {
        return kColourBlindSafe[static_cast<int>(team) & 3];
    }
};
