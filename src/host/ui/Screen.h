#pragma once

#include "host/ui/Rect.h"

// The display the game runs on: its size in pixels, the safe area (the part not covered by
// notches or rounded corners, in pixels from the bottom-left), the native resolution of the
// device's display and its pixel density. The desktop window (or a test) sets them; the
// logic only reads them. Defaults: 1920 x 1080, safe area the whole screen, 96 dpi.
class Screen {
public:
    static int width();
    static int height();
    static Rect safeArea();
    static int nativeWidth();
    static int nativeHeight();
    static float dpi();

    // Both sizes must be positive; a bad size is logged and ignored. Resets the safe area to
    // the whole screen.
    static void SetResolution(int width, int height);
    // Must lie inside the screen and not be empty; a bad area is logged and ignored.
    static void SetSafeArea(Rect area);
    static void SetNativeResolution(int width, int height);
    static void SetDpi(float dpi);
    // Back to the defaults (tests start from them).
    static void Reset();
};
