#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop/DesktopOptions.h"
#include "app/desktop/screens/PauseScreen.h"
#include "app/desktop/settings/Settings.h"
#include "host/math/Math.h"
#include "host/scene/Scene.h"

class DebugOverlay;
class GameAudio;
class Gamepad;
struct _SDL_Joystick;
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
// the widget tree, the left mouse button, a touch screen's first finger or a gamepad's left
// stick as the finger (one at a time), the game's sound, the pause screen and its settings.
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
    // played (each said through Log); 2 when a scripted click names no widget on the screen
    // (the run stops there and the error lists the names it could have used).
    int Run(Scene& scene, EngineSystems& systems, KeyValueStore& store, const Scene::Builder& build,
            const std::function<void(Scene&)>& beforeFrame = {});

private:
    struct Release {
        int frame;
        Vector2 pixel;
        bool finger = false;  // a tap's finger, else the mouse's button
    };
    void PushFinger(unsigned type, Vector2 pixel);  // finger 1, game pixels
    void AttachVirtualPad();
    void DetachVirtualPad();
    void ApplyScreen();
    void RememberWindowSize();
    // Haptics and the palette as the settings say, on a scene just (re)built or changed.
    void ApplySettings(Scene& scene, bool palette);
    void OnPauseScreen(PauseScreen::Action action, Scene& scene, EngineSystems& systems);
    Vector2 DrawableSize() const;
    void PushScripted(Scene& scene, int frame);
    // What a scripted click could name at this moment, for the error on a name that is none.
    std::string ClickableNames(Scene& scene) const;
    void PushMouse(unsigned type, Vector2 pixel);   // game pixels, origin bottom-left
    void PushMouseAt(unsigned type, int x, int y);  // window points, origin top-left
    void Handle(const SDL_Event& e, Scene& scene, EngineSystems& systems);
    void SetPaused(Scene& scene, EngineSystems& systems, bool minimised, bool byKey);
    void Render(Scene& scene, float dt);
    Vector2 ToPixels(float x, float y) const;      // window points (origin top-left) to game pixels
    Vector2 FingerPoints(float x, float y) const;  // a finger's window fractions to points
    // The finger (the mouse's left button or the first finger) going down, moving, lifting,
    // at window points. Press says whether the game's pointer went down (Lift is the release).
    bool Press(Scene& scene, EngineSystems& systems, float x, float y);
    void Move(EngineSystems& systems, float x, float y);
    void Lift(EngineSystems& systems, float x, float y);
    // The level strip the pause screen shows (on a canvas of its own), or none.
    static LevelStrip* PauseLevels(const Scene& scene);
    void ShowPauseLevels(const Scene& scene, bool show);

    DesktopOptions options_;
    Settings settings_;  // the profile's, read at the start and written back at the quit
    PauseScreen pause_;
    int settingsLoad_ = -1;  // the scene build the settings were last put on
    std::unique_ptr<DesktopWindow> window_;
    std::unique_ptr<TextPainter> text_;
    std::unique_ptr<ImGuiRenderer> imgui_;
    std::unique_ptr<WorldRenderer> world_;
    std::unique_ptr<WorldOverlay> overlay_;
    std::unique_ptr<HudRenderer> hud_;
    std::unique_ptr<DebugOverlay> debug_;
    std::unique_ptr<GameAudio> audio_;
    std::unique_ptr<Gamepad> gamepad_;
    // A scripted run's virtual gamepad: its device index and the joystick that moves it.
    int virtualPad_ = -1;
    _SDL_Joystick* virtualJoystick_ = nullptr;
    std::vector<std::pair<int, int>> padReleases_;  // frame, button
    std::vector<Release> releases_;
    bool quit_ = false;
    bool minimised_ = false;
    bool pausedByKey_ = false;
    bool notifiedPause_ = false;
    bool pointerHeld_ = false;
    std::optional<long long> finger_;  // SDL's id of the finger that holds the pointer
    Vector2 pointer_{0, 0};
    bool failed_ = false;
    bool usageError_ = false;  // a scripted input the run could not mean: exit 2
    float clock_ = 0;          // seconds drawn, for the waves
    bool reportedNoCamera_ = false;
};
