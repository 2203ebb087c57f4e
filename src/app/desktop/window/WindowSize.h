#pragma once

#include "host/math/Math.h"

// The size of the first window, in screen points. The game is laid out for a portrait phone:
// 540 x 960 where the display's usable area (without panels and docks) holds it, else the
// largest 9:16 window that fits. A size the player chose (--width, --height) wins; the size
// the player last left the window at comes next, when it still fits the display.
class WindowSize {
public:
    static constexpr Vector2Int kPreferred{540, 960};
    static constexpr int kSmallest = 120;

    // `asked`: the flags' sizes, 0 where not given (one given alone keeps 9:16 with it).
    // `remembered`: the last size, (0, 0) when none. `usable`: the display's usable area,
    // (0, 0) when unknown (then nothing is shrunk to fit).
    static Vector2Int Choose(Vector2Int asked, Vector2Int remembered, Vector2Int usable);
    // The largest 9:16 size within `area`, no larger than kPreferred.
    static Vector2Int Fit(Vector2Int area);
};
