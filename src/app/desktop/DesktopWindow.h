#pragma once

#include <memory>
#include <string>

#include "host/math/Math.h"

struct SDL_Window;

// The SDL2 window with its OpenGL 3.3 core context (4x multisampled where the display
// offers it) and Dear ImGui's context fed by SDL's events (ImGuiRenderer draws it). One at a
// time; closing it shuts SDL down.
class DesktopWindow {
public:
    // Gives nothing, with the reason in `error` (no display, no GL 3.3), when it cannot open.
    // Interactive: a window on the display whose swaps wait for it. Otherwise (scripted runs)
    // swaps do not wait, and where there is no display at all the window is drawn off
    // screen (SDL's offscreen driver), so that screenshots need no X server.
    // The size is WindowSize::Choose's, from `asked` (the flags; 0 where not given), the
    // `remembered` size ((0, 0): none) and the display's usable area.
    static std::unique_ptr<DesktopWindow> Open(const std::string& title, Vector2Int asked,
                                               Vector2Int remembered, bool interactive,
                                               std::string& error);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    SDL_Window* sdl() const { return window_; }
    unsigned id() const;
    // The GL framebuffer in pixels, and ImGui points per pixel (below 1 on dense displays).
    Vector2Int drawableSize() const;
    Vector2Int windowSize() const;  // screen points, what mouse events count in
    float pointsPerPixel() const;
    void Swap();

private:
    DesktopWindow(SDL_Window* window, void* context) : window_(window), context_(context) {}
    SDL_Window* window_;
    void* context_;  // SDL_GLContext
};
