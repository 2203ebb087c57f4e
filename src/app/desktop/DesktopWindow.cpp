/*
 * Opens the game's SDL window with its OpenGL context and ImGui's context, answers size queries
 * about it and closes it all again. Open works in a fixed order: hints, SDL's start, a check of
 * the video driver really in use, the size, then window and context. Each failure fills the error
 * text and returns null before a DesktopWindow exists, so the destructor can count on both handles
 * being there.
 */
#include "app/desktop/DesktopWindow.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>

#include "app/desktop/window/WindowSize.h"
#include "host/services/Log.h"

namespace {

// A variable set to an empty string counts as unset.
bool Set(const char* variable) {
    const char* value = SDL_getenv(variable);
    return value && *value;
}

// The attributes must be set before SDL_CreateWindow, which picks the framebuffer format from
// them; a later change would not touch this window.
SDL_Window* Create(const std::string& title, int w, int h, int samples) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    return SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                            SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
}

}  // namespace

std::unique_ptr<DesktopWindow> DesktopWindow::Open(const std::string& title, Vector2Int asked,
                                                   Vector2Int remembered, bool interactive,
                                                   std::string& error) {
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Fingers reach the game as fingers (the first one is the pointer), not also as a mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    const bool display = Set("DISPLAY") || Set("WAYLAND_DISPLAY");
    // A driver named in SDL_VIDEODRIVER makes up for the missing display, so SDL_Init is left to
    // try it.
    if (!display && !Set("SDL_VIDEODRIVER")) {
        if (interactive) {
            error =
                "no display to open the game's window on (neither DISPLAY nor "
                "WAYLAND_DISPLAY is set)";
            return nullptr;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        error = std::string("cannot start SDL's video (DISPLAY=") +
                (Set("DISPLAY") ? SDL_getenv("DISPLAY") : "") + "): " + SDL_GetError();
        return nullptr;
    }
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // A set DISPLAY does not prove that it opens, so the driver SDL settled on decides. An
    // interactive run with SDL_VIDEODRIVER=dummy passes the first test and stops here.
    if (interactive && (driver == "offscreen" || driver == "dummy")) {
        error = "the display (DISPLAY=" + std::string(Set("DISPLAY") ? SDL_getenv("DISPLAY") : "") +
                ") cannot be opened; SDL could only draw off screen";
        SDL_Quit();
        return nullptr;
    }
    if (driver == "offscreen") Log::Message("Desktop: no display; drawing off screen");
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
    const Vector2Int size = WindowSize::Choose(asked, remembered, {usable.w, usable.h});
    const int width = size.x, height = size.y;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Four samples are tried first, then none. A window whose context fails is destroyed, because
    // its pixel format was fixed at creation and the next try needs a new one.
    for (int samples : {4, 0}) {
        window = Create(title, width, height, samples);
        if (window) context = SDL_GL_CreateContext(window);
        if (context) break;
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
    }
    if (!context) {
        error =
            std::string("cannot open a window with an OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_Quit();
        return nullptr;
    }
    SDL_GL_MakeCurrent(window, context);
    // The swap interval belongs to the current context, so this must follow SDL_GL_MakeCurrent.
    SDL_GL_SetSwapInterval(interactive ? 1 : 0);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to wherever the game was started
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window, context);
    return std::unique_ptr<DesktopWindow>(new DesktopWindow(window, context));
}

DesktopWindow::~DesktopWindow() {
    // The reverse order of Open: the ImGui backend still needs ImGui's context, and the GL context
    // goes before its window.
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(window_);
    SDL_Quit();
}

unsigned DesktopWindow::id() const { return SDL_GetWindowID(window_); }

Vector2Int DesktopWindow::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

Vector2Int DesktopWindow::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

float DesktopWindow::pointsPerPixel() const {
    const Vector2Int d = drawableSize(), w = windowSize();
    // A window 1280 points wide with 2560 pixels gives 0.5; a zero width gives 1 instead of a
    // division by zero.
    return d.x > 0 ? static_cast<float>(w.x) / static_cast<float>(d.x) : 1.0f;
}

void DesktopWindow::Swap() { SDL_GL_SwapWindow(window_); }
