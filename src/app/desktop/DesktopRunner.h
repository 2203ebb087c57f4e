#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/desktop/DesktopOptions.h"
#include "host/math/Math.h"
#include "host/scene/Scene.h"

class DebugOverlay;
class DesktopWindow;
class EngineSystems;
class HudRenderer;
class ImGuiRenderer;
class KeyValueStore;
class LevelStrip;
class TextPainter;
class WorldOverlay;
class WorldRenderer;
union SDL_Event;

// Runs a game scene in a desktop window: the world drawn from the main camera, the HUD from
// the widget tree, the left mouse button as the finger.
//
// The window is the phone's screen: Screen's size follows its pixels (the safe area is the
// whole window), so canvas scalers and the camera follow a resize. Minimising the window
// is the app going to the background (Scene::NotifyPause(true), and false on restoring it);
// Esc pauses and resumes the same way; the pause screen shows the level strip, whose reached
// levels a click starts anew (any other click plays on). Closing the window is the app's quit:
// Scene::NotifyQuit, then the store is flushed. F3 shows the debug overlay.
class DesktopRunner {
public:
    explicit DesktopRunner(DesktopOptions options);
    ~DesktopRunner();
    DesktopRunner(const DesktopRunner&) = delete;
    DesktopRunner& operator=(const DesktopRunner&) = delete;

    // Opens the window, sets the screen, installs `systems` in `scene` and then loads it with
    // `build` (so that the game's start-up lays its HUD out for this window), and runs frames
    // until the window closes or the scripted frames are done. `store` is the saved game's,
    // flushed at the quit. `beforeFrame`, when given, runs before every frame the scene
    // steps (after the window's events), where a bot queues its input. Returns 0; 1 when the
    // window cannot open, the screenshot cannot be written or a scripted input could not be
    // played (each said through Log).
    int Run(Scene& scene, EngineSystems& systems, KeyValueStore& store, const Scene::Builder& build,
            const std::function<void(Scene&)>& beforeFrame = {});

private:
    struct Release {
        int frame;
        Vector2 pixel;
    };
    void ApplyScreen();
    void PushScripted(Scene& scene, int frame);
    void PushMouse(unsigned type, Vector2 pixel);   // game pixels, origin bottom-left
    void PushMouseAt(unsigned type, int x, int y);  // window points, origin top-left
    void Handle(const SDL_Event& e, Scene& scene, EngineSystems& systems);
    void SetPaused(Scene& scene, EngineSystems& systems, bool minimised, bool byKey);
    void Render(Scene& scene, float dt);
    Vector2 ToPixels(int x, int y) const;  // window points (origin top-left) to game pixels
    // The level strip the pause screen shows (on a canvas of its own), or none.
    static LevelStrip* PauseLevels(const Scene& scene);
    void ShowPauseLevels(const Scene& scene, bool show);

    DesktopOptions options_;
    std::unique_ptr<DesktopWindow> window_;
    std::unique_ptr<TextPainter> text_;
    std::unique_ptr<ImGuiRenderer> imgui_;
    std::unique_ptr<WorldRenderer> world_;
    std::unique_ptr<WorldOverlay> overlay_;
    std::unique_ptr<HudRenderer> hud_;
    std::unique_ptr<DebugOverlay> debug_;
    std::vector<Release> releases_;
    bool quit_ = false;
    bool minimised_ = false;
    bool pausedByKey_ = false;
    bool notifiedPause_ = false;
    bool pointerHeld_ = false;
    Vector2 pointer_{0, 0};
    bool failed_ = false;
    float clock_ = 0;  // seconds drawn, for the waves
    bool reportedNoCamera_ = false;
};
