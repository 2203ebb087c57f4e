#include "app/desktop/DesktopRunner.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <algorithm>

#include "app/desktop/DebugOverlay.h"
#include "app/desktop/DesktopWindow.h"
#include "app/desktop/Gl.h"
#include "app/desktop/HudRenderer.h"
#include "app/desktop/ImGuiRenderer.h"
#include "app/desktop/Screenshot.h"
#include "app/desktop/TextPainter.h"
#include "app/desktop/WorldOverlay.h"
#include "app/desktop/WorldRenderer.h"
#include "engine/runtime/EngineSystems.h"
#include "host/render/Camera.h"
#include "host/scene/Time.h"
#include "host/services/Log.h"
#include "host/services/Store.h"
#include "host/ui/EventSystem.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Screen.h"

namespace {

constexpr float kScriptedDt = 1.0f / 60.0f;
constexpr float kLongestFrame = 0.1f;  // seconds: a stall (a drag of the window) is not a leap
constexpr int kClickHoldFrames = 2;

}  // namespace

DesktopRunner::DesktopRunner(DesktopOptions options) : options_(std::move(options)) {}
DesktopRunner::~DesktopRunner() = default;

void DesktopRunner::ApplyScreen() {
    const Vector2Int size = window_->drawableSize();
    if (size.x > 0 && size.y > 0) Screen::SetResolution(size.x, size.y);
}

Vector2 DesktopRunner::ToPixels(int x, int y) const {
    const Vector2Int d = window_->drawableSize(), w = window_->windowSize();
    const float sx = w.x > 0 ? static_cast<float>(d.x) / static_cast<float>(w.x) : 1;
    const float sy = w.y > 0 ? static_cast<float>(d.y) / static_cast<float>(w.y) : 1;
    return {(static_cast<float>(x) + 0.5f) * sx,
            static_cast<float>(d.y) - (static_cast<float>(y) + 0.5f) * sy};
}

void DesktopRunner::PushMouse(unsigned type, Vector2 pixel) {
    const Vector2Int d = window_->drawableSize(), w = window_->windowSize();
    const float sx = d.x > 0 ? static_cast<float>(w.x) / static_cast<float>(d.x) : 1;
    const float sy = d.y > 0 ? static_cast<float>(w.y) / static_cast<float>(d.y) : 1;
    PushMouseAt(type, static_cast<int>(pixel.x * sx),
                static_cast<int>((static_cast<float>(d.y) - pixel.y) * sy));
}

void DesktopRunner::PushMouseAt(unsigned type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = window_->id();
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = pointerHeld_ ? SDL_BUTTON_LMASK : 0;
    } else {
        e.button.windowID = window_->id();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

void DesktopRunner::PushScripted(Scene& scene, int frame) {
    for (auto it = releases_.begin(); it != releases_.end();) {
        if (it->frame == frame) {
            PushMouse(SDL_MOUSEBUTTONUP, it->pixel);
            it = releases_.erase(it);
        } else {
            ++it;
        }
    }
    for (const ScriptedInput& in : options_.script) {
        if (in.frame != frame) continue;
        const std::string where = "scripted input at frame " + std::to_string(frame) + ": ";
        SDL_Event e{};
        switch (in.action) {
            case ScriptedInput::Action::Click: {
                RectTransform* target = nullptr;
                for (const auto& o : scene.objects()) {
                    if (o->name != in.target || !o->activeInHierarchy()) continue;
                    auto* rt = o->GetComponent<RectTransform>();
                    if (rt && rt->canvas()) {
                        target = rt;
                        break;
                    }
                }
                if (!target) {
                    Log::Error(where + "no active widget named '" + in.target +
                               "' on a screen canvas to click");
                    failed_ = true;
                    break;
                }
                const Vector2 centre = target->screenRect().center();
                PushMouse(SDL_MOUSEMOTION, centre);
                PushMouse(SDL_MOUSEBUTTONDOWN, centre);
                releases_.push_back({frame + kClickHoldFrames, centre});
                break;
            }
            case ScriptedInput::Action::Press:
                PushMouseAt(SDL_MOUSEMOTION, static_cast<int>(in.x), static_cast<int>(in.y));
                PushMouseAt(SDL_MOUSEBUTTONDOWN, static_cast<int>(in.x), static_cast<int>(in.y));
                break;
            case ScriptedInput::Action::Move:
                PushMouseAt(SDL_MOUSEMOTION, static_cast<int>(in.x), static_cast<int>(in.y));
                break;
            case ScriptedInput::Action::Release:
                PushMouseAt(SDL_MOUSEBUTTONUP, static_cast<int>(in.x), static_cast<int>(in.y));
                break;
            case ScriptedInput::Action::Resize:
                // Through the window system, which answers with the resize events.
                SDL_SetWindowSize(window_->sdl(), static_cast<int>(in.x), static_cast<int>(in.y));
                break;
            case ScriptedInput::Action::Minimize:
            case ScriptedInput::Action::Restore:
            case ScriptedInput::Action::Close:
                e.type = SDL_WINDOWEVENT;
                e.window.windowID = window_->id();
                e.window.event =
                    in.action == ScriptedInput::Action::Minimize  ? SDL_WINDOWEVENT_MINIMIZED
                    : in.action == ScriptedInput::Action::Restore ? SDL_WINDOWEVENT_RESTORED
                                                                  : SDL_WINDOWEVENT_CLOSE;
                SDL_PushEvent(&e);
                break;
            case ScriptedInput::Action::Key: {
                const SDL_Keycode key = SDL_GetKeyFromName(in.target.c_str());
                if (key == SDLK_UNKNOWN) {
                    Log::Error(where + "no key called '" + in.target +
                               "' (SDL's key names: F3, Escape)");
                    failed_ = true;
                    break;
                }
                for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
                    e = {};
                    e.type = type;
                    e.key.windowID = window_->id();
                    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
                    e.key.keysym.sym = key;
                    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
                    SDL_PushEvent(&e);
                }
                break;
            }
        }
    }
}

// The game hears one pause however many reasons there are (minimised and Esc both), and one
// resume when the last of them goes. A finger held when the game pauses is lifted.
void DesktopRunner::SetPaused(Scene& scene, EngineSystems& systems, bool minimised, bool byKey) {
    minimised_ = minimised;
    pausedByKey_ = byKey;
    const bool paused = minimised_ || pausedByKey_;
    if (paused == notifiedPause_) return;
    if (paused && pointerHeld_) {
        systems.events().PointerUp(pointer_);
        if (options_.onPointer) options_.onPointer(DesktopOptions::Pointer::Up, pointer_);
        pointerHeld_ = false;
    }
    notifiedPause_ = paused;
    scene.NotifyPause(paused);
}

void DesktopRunner::Handle(const SDL_Event& e, Scene& scene, EngineSystems& systems) {
    ImGui_ImplSDL2_ProcessEvent(&e);
    const bool overlayHasMouse = debug_->visible && ImGui::GetIO().WantCaptureMouse;
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                SetPaused(scene, systems, true, pausedByKey_);
            if (e.window.event == SDL_WINDOWEVENT_RESTORED && minimised_)
                SetPaused(scene, systems, false, pausedByKey_);
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) ApplyScreen();
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_F3) debug_->visible = !debug_->visible;
            if (e.key.keysym.sym == SDLK_ESCAPE)
                SetPaused(scene, systems, minimised_, !pausedByKey_);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT || overlayHasMouse) break;
            if (pausedByKey_) {  // a click on the pause screen plays on
                SetPaused(scene, systems, minimised_, false);
                break;
            }
            // Whoever else plays holds the one pointer: a mouse press would cut its drag.
            if (!options_.mouseIsFinger) break;
            if (notifiedPause_ || pointerHeld_) break;
            pointer_ = ToPixels(e.button.x, e.button.y);
            systems.events().PointerDown(pointer_);
            if (options_.onPointer) options_.onPointer(DesktopOptions::Pointer::Down, pointer_);
            pointerHeld_ = true;
            break;
        case SDL_MOUSEMOTION:
            if (!pointerHeld_) break;
            pointer_ = ToPixels(e.motion.x, e.motion.y);
            systems.events().PointerMove(pointer_);
            if (options_.onPointer) options_.onPointer(DesktopOptions::Pointer::Move, pointer_);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT || !pointerHeld_) break;
            pointer_ = ToPixels(e.button.x, e.button.y);
            systems.events().PointerUp(pointer_);
            if (options_.onPointer) options_.onPointer(DesktopOptions::Pointer::Up, pointer_);
            pointerHeld_ = false;
            break;
        default:
            break;
    }
}

void DesktopRunner::Render(Scene& scene, float dt) {
    const Vector2Int size = window_->drawableSize();
    glViewport(0, 0, size.x, size.y);
    const Color sky = WorldRenderer::kSky;
    glClearColor(sky.r, sky.g, sky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Camera* camera = Camera::main();
    if (camera) {
        world_->Draw(scene, *camera, dt, clock_);
    } else if (!reportedNoCamera_) {
        Log::Warning("Desktop: the scene has no main camera; only the HUD is drawn");
        reportedNoCamera_ = true;
    }

    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ScreenSpace screen{static_cast<float>(size.x), static_cast<float>(size.y),
                       window_->pointsPerPixel()};
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    if (camera) overlay_->Draw(scene, *camera, list, screen);
    hud_->Draw(scene, list, screen);
    if (pausedByKey_) {
        ImDrawList& top = *ImGui::GetForegroundDrawList();
        const ImVec2 full = ImGui::GetIO().DisplaySize;
        top.AddRectFilled({0, 0}, full, IM_COL32(10, 20, 40, 150));
        const float h = full.y;
        text_->DrawCentred(top, "Paused", {full.x / 2, h * 0.45f}, h * 0.07f, Color::White());
        text_->DrawCentred(top, "Esc or a click plays on", {full.x / 2, h * 0.53f}, h * 0.028f,
                           Color::White());
    }
    debug_->Draw(scene, world_->drawnCount(), hud_->widgetCount());
    ImGui::Render();
    imgui_->Render(*ImGui::GetDrawData());
}

int DesktopRunner::Run(Scene& scene, EngineSystems& systems, KeyValueStore& store,
                       const Scene::Builder& build,
                       const std::function<void(Scene&)>& beforeFrame) {
    const bool scripted = options_.frames > 0;
    std::string error;
    window_ =
        DesktopWindow::Open(options_.title, options_.width, options_.height, !scripted, error);
    if (!window_) {
        Log::Error("Desktop: " + error);
        return 1;
    }
    text_ = std::make_unique<TextPainter>();
    text_->LoadFonts();
    imgui_ = ImGuiRenderer::Make(error);
    if (imgui_) world_ = WorldRenderer::Make(error);
    if (!world_) {
        Log::Error("Desktop: " + error);
        imgui_.reset();
        window_.reset();
        return 1;
    }
    overlay_ = std::make_unique<WorldOverlay>(*text_);
    hud_ = std::make_unique<HudRenderer>(*text_);
    debug_ = std::make_unique<DebugOverlay>();
    debug_->visible = options_.debugOverlay;
    {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) Screen::SetNativeResolution(mode.w, mode.h);
        float dpi = 0;
        if (SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) == 0 && dpi > 0) Screen::SetDpi(dpi);
    }
    ApplyScreen();

    systems.Install(scene);
    scene.MakeCurrent();
    scene.Load(build);

    const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    float dt = kScriptedDt;
    for (int frame = 1; !quit_; ++frame) {
        const Uint64 frameStart = SDL_GetPerformanceCounter();
        if (scripted) PushScripted(scene, frame);
        SDL_Event e;
        if (!scripted && minimised_) {
            // Nothing to draw while in the background: wait for the window to come back.
            if (SDL_WaitEventTimeout(&e, 250)) Handle(e, scene, systems);
        }
        while (SDL_PollEvent(&e)) Handle(e, scene, systems);
        if (quit_) break;
        // The window system may resize the framebuffer before it says so.
        if (const Vector2Int size = window_->drawableSize();
            size.x != Screen::width() || size.y != Screen::height())
            ApplyScreen();

        const Uint64 now = SDL_GetPerformanceCounter();
        const float measured = static_cast<float>(now - last) / static_cast<float>(ticksPerSecond);
        last = now;
        if (frame > 1) debug_->Measure(measured);
        if (!scripted && !options_.fixedStep)
            dt = frame == 1 ? kScriptedDt : std::clamp(measured, 0.0f, kLongestFrame);

        const bool paused = minimised_ || pausedByKey_;
        if (!paused) {
            if (beforeFrame) beforeFrame(scene);
            scene.Step(dt);
            if (options_.stopAfterStep && options_.stopAfterStep()) quit_ = true;
        }
        if (!(minimised_ && !scripted)) {
            clock_ += paused ? 0 : dt;
            Render(scene, paused ? 0 : dt);
        }
        if (scripted && frame == options_.frames) {
            if (!options_.screenshot.empty()) {
                const Vector2Int size = window_->drawableSize();
                if (Screenshot::Write(options_.screenshot, size.x, size.y, error))
                    Log::Message("Desktop: wrote " + options_.screenshot);
                else {
                    Log::Error("Desktop: " + error);
                    failed_ = true;
                }
            }
            // The end of a scripted run is a close of the window, through the same path.
            SDL_Event close{};
            close.type = SDL_WINDOWEVENT;
            close.window.windowID = window_->id();
            close.window.event = SDL_WINDOWEVENT_CLOSE;
            SDL_PushEvent(&close);
        }
        window_->Swap();
        if (!scripted) {
            const int fps = Time::targetFrameRate() > 0 ? Time::targetFrameRate() : 60;
            const double budget = 1.0 / fps;
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) /
                                 static_cast<double>(ticksPerSecond);
            if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
        }
    }

    // The app's quit: the game saves what it keeps, then the store makes it durable.
    scene.NotifyQuit();
    if (!store.Flush()) {
        Log::Error("Desktop: the saved game could not be written at quit");
        failed_ = true;
    }
    world_.reset();
    imgui_.reset();
    overlay_.reset();
    hud_.reset();
    window_.reset();
    return failed_ ? 1 : 0;
}
