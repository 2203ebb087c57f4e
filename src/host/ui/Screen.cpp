/*
 * Keeps the display's properties in one state shared by the whole process. Setters check their
 * input and leave the state untouched when it is bad; getters return copies.
 */
#include "host/ui/Screen.h"

#include <string>

#include "host/services/Log.h"

namespace {
struct State {
    // The defaults must agree with each other: the safe area spans exactly this width and height.
    int width = 1920, height = 1080;
    Rect safeArea{0, 0, 1920, 1080};
    int nativeWidth = 1920, nativeHeight = 1080;
    float dpi = 96;
};
State g_screen;

std::string Size(int w, int h) { return std::to_string(w) + " x " + std::to_string(h); }
}  // namespace

int Screen::width() { return g_screen.width; }
int Screen::height() { return g_screen.height; }
Rect Screen::safeArea() { return g_screen.safeArea; }
int Screen::nativeWidth() { return g_screen.nativeWidth; }
int Screen::nativeHeight() { return g_screen.nativeHeight; }
float Screen::dpi() { return g_screen.dpi; }

void Screen::SetResolution(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error("Screen: resolution " + Size(width, height) + " must be positive; kept " +
                   Size(g_screen.width, g_screen.height));
        return;
    }
    g_screen.width = width;
    g_screen.height = height;
    // The old area might not fit the new size, so a custom safe area has to be set after the
    // resolution. Going to 1280 x 720 makes it (0, 0, 1280, 720).
    g_screen.safeArea = {0, 0, static_cast<float>(width), static_cast<float>(height)};
}

void Screen::SetSafeArea(Rect a) {
    // Touching the edge is allowed: x 1820 with width 100 ends at 1920 and fits a 1920 screen. A
    // NaN fails its comparison and so counts as outside.
    const bool inside = a.width > 0 && a.height > 0 && a.x >= 0 && a.y >= 0 &&
                        a.xMax() <= static_cast<float>(g_screen.width) &&
                        a.yMax() <= static_cast<float>(g_screen.height);
    if (!inside) {
        Log::Error("Screen: safe area (" + std::to_string(a.x) + ", " + std::to_string(a.y) + ", " +
                   std::to_string(a.width) + " x " + std::to_string(a.height) +
                   ") is empty or leaves the " + Size(g_screen.width, g_screen.height) +
                   " screen; ignored");
        return;
    }
    g_screen.safeArea = a;
}

void Screen::SetNativeResolution(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error("Screen: native resolution " + Size(width, height) +
                   " must be positive; ignored");
        return;
    }
    g_screen.nativeWidth = width;
    g_screen.nativeHeight = height;
}

void Screen::SetDpi(float dpi) {
    // The negated test turns away NaN as well as zero and negatives.
    if (!(dpi > 0)) {
        Log::Error("Screen: dpi " + std::to_string(dpi) + " must be positive; ignored");
        return;
    }
    g_screen.dpi = dpi;
}

// A fresh State takes its values from the member initialisers, so the defaults are written only
// once.
void Screen::Reset() { g_screen = State{}; }
