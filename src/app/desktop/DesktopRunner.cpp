/*
 * Runs a game in an SDL window: it turns window, mouse, touch and gamepad events into the game's
 * single pointer, steps the scene, plays its sound and draws it with OpenGL and ImGui. Run owns
 * the whole sequence of setup, frame loop and teardown. Scripted input is queued as SDL events, or
 * set on a virtual gamepad, so it passes through Handle like real input. Handle leads to Press,
 * Move, Lift and SetPaused, which share the held pointer and the two reasons for a pause.
 * Coordinates change between window points with y down and drawable pixels with y up.
 */
#include "app/desktop/DesktopRunner.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <set>

#include "app/desktop/DebugOverlay.h"
#include "app/desktop/DesktopWindow.h"
#include "app/desktop/Gl.h"
#include "app/desktop/HudRenderer.h"
#include "app/desktop/ImGuiRenderer.h"
#include "app/desktop/Screenshot.h"
#include "app/desktop/TextPainter.h"
#include "app/desktop/WorldOverlay.h"
#include "app/desktop/WorldRenderer.h"
#include "app/desktop/audio/GameAudio.h"
#include "app/desktop/input/Gamepad.h"
#include "app/desktop/settings/TeamPalette.h"
#include "engine/runtime/EngineSystems.h"
#include "extras/GameRecord.h"
#include "extras/LevelStrip.h"
#include "host/render/Camera.h"
#include "host/scene/GameObject.h"
#include "host/scene/Time.h"
#include "host/services/Haptics.h"
#include "host/services/Log.h"
#include "host/services/Profile.h"
#include "host/services/Store.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/EventSystem.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Screen.h"
#include "presentation/Hapticer.h"

namespace {

// The virtual gamepad says what it is asked to rumble, for the tests that cannot feel it.
int VirtualRumble(void*, Uint16 low, Uint16 high) {
    // Scales the 16-bit strengths to whole percent: 65535 gives 100 and 32768 gives 50.
    Log::Message("Desktop: the gamepad rumbles (low " + std::to_string(low * 100 / 65535) +
                 "%, high " + std::to_string(high * 100 / 65535) + "%)");
    return 0;
}

constexpr float kScriptedDt = 1.0f / 60.0f;
constexpr float kLongestFrame = 0.1f;  // seconds: a stall (a drag of the window) is not a leap
// A click pushed at frame 10 is lifted at frame 12, so the game gets two steps with the pointer
// down.
constexpr int kClickHoldFrames = 2;

}  // namespace

DesktopRunner::DesktopRunner(DesktopOptions options) : options_(std::move(options)) {}
DesktopRunner::~DesktopRunner() = default;

// Changes only settings_ in memory; the caller has to save it, and the window must still be open.
void DesktopRunner::RememberWindowSize() {
    // A minimised or maximised window's size is the window system's, not the player's choice.
    const Uint32 flags = SDL_GetWindowFlags(window_->sdl());
    if (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) return;
    const Vector2Int size = window_->windowSize();
    if (size.x < Settings::kMinWindow || size.y < Settings::kMinWindow) return;
    settings_.windowWidth = size.x;
    settings_.windowHeight = size.y;
}

Vector2 DesktopRunner::DrawableSize() const {
    const Vector2Int d = window_->drawableSize();
    return {static_cast<float>(d.x), static_cast<float>(d.y)};
}

// Needed after every load, because a new build brings new Hapticer components and default colours.
// Pass palette as true when the choice has just been toggled: going back to the default needs a
// repaint that the second condition alone would skip.
void DesktopRunner::ApplySettings(Scene& scene, bool palette) {
    for (Hapticer* hapticer : scene.FindObjectsOfType<Hapticer>())
        hapticer->use = settings_.haptics;
    // The default palette is what a build paints with; only the other one needs a repaint.
    if (palette || settings_.colourBlindPalette)
        TeamPalette::Apply(scene, settings_.colourBlindPalette);
    // Only a new load resets the pad. A call from the pause screen finds the same load count and
    // leaves it alone.
    if (gamepad_ && settingsLoad_ != scene.loadCount()) gamepad_->Reset();
    settingsLoad_ = scene.loadCount();
}

void DesktopRunner::OnPauseScreen(PauseScreen::Action action, Scene& scene,
                                  EngineSystems& systems) {
    using A = PauseScreen::Action;
    switch (action) {
        case A::None:
            break;
        case A::Resume:
            // Drops only the key's reason for the pause; a minimised window stays paused.
            SetPaused(scene, systems, minimised_, false);
            break;
        case A::OpenSettings:
            pause_.page = PauseScreen::Page::Settings;
            break;
        case A::Back:
            pause_.page = PauseScreen::Page::Pause;
            RememberWindowSize();
            settings_.Save();
            if (!Profile::Flush()) Log::Error("Desktop: the settings could not be written");
            break;
        case A::VolumeDown:
        case A::VolumeUp:
            settings_.StepVolume(action == A::VolumeUp ? 1 : -1);
            audio_->Apply(settings_);
            break;
        case A::Music:
            settings_.music = !settings_.music;
            audio_->Apply(settings_);
            break;
        case A::Haptics:
            settings_.haptics = !settings_.haptics;
            ApplySettings(scene, false);
            break;
        case A::Palette:
            settings_.colourBlindPalette = !settings_.colourBlindPalette;
            ApplySettings(scene, true);
            break;
        case A::WindowSmaller:
        case A::WindowLarger: {
            SDL_Rect usable{0, 0, 0, 0};
            // When the display cannot be asked, a usable size of (0, 0) is passed on.
            if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
            const Vector2Int size = PauseScreen::StepWindow(
                window_->windowSize(), action == A::WindowLarger ? 1 : -1, {usable.w, usable.h});
            SDL_SetWindowSize(window_->sdl(), size.x, size.y);
            break;
        }
    }
}

void DesktopRunner::ApplyScreen() {
    const Vector2Int size = window_->drawableSize();
    // A drawable without area keeps the last resolution, so the game is not laid out for a size of
    // 0.
    if (size.x > 0 && size.y > 0) Screen::SetResolution(size.x, size.y);
}

// From window points, y down, to drawable pixels, y up, aiming at the middle of the point. In a
// 400 x 800 window with an 800 x 1600 drawable, point (100, 200) becomes (201, 1600 - 401) = (201,
// 1199).
Vector2 DesktopRunner::ToPixels(float x, float y) const {
    const Vector2Int d = window_->drawableSize(), w = window_->windowSize();
    const float sx = w.x > 0 ? static_cast<float>(d.x) / static_cast<float>(w.x) : 1;
    const float sy = w.y > 0 ? static_cast<float>(d.y) / static_cast<float>(w.y) : 1;
    return {(x + 0.5f) * sx, static_cast<float>(d.y) - (y + 0.5f) * sy};
}

// The reverse of ToPixels. In the same window, pixel (201, 1199) gives (100.5, 200.5), and cutting
// off the fraction returns point (100, 200), so a scripted click lands where it was aimed.
void DesktopRunner::PushMouse(unsigned type, Vector2 pixel) {
    const Vector2Int d = window_->drawableSize(), w = window_->windowSize();
    const float sx = d.x > 0 ? static_cast<float>(w.x) / static_cast<float>(d.x) : 1;
    const float sy = d.y > 0 ? static_cast<float>(w.y) / static_cast<float>(d.y) : 1;
    PushMouseAt(type, static_cast<int>(pixel.x * sx),
                static_cast<int>((static_cast<float>(d.y) - pixel.y) * sy));
}

// Makes a software controller whose axes and buttons the script sets through virtualJoystick_. On
// failure that pointer stays null, later pad inputs are skipped, and failed_ turns the exit code
// into 1.
void DesktopRunner::AttachVirtualPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Scripted gamepad";
    desc.Rumble = &VirtualRumble;
    virtualPad_ = SDL_JoystickAttachVirtualEx(&desc);
    if (virtualPad_ >= 0) virtualJoystick_ = SDL_JoystickOpen(virtualPad_);
    if (!virtualJoystick_) {
        Log::Error(std::string("Desktop: cannot make the scripted run's gamepad: ") +
                   SDL_GetError());
        failed_ = true;
    }
}

void DesktopRunner::DetachVirtualPad() {
    // The open handle is closed before its device is detached. Clearing both fields makes a second
    // call do nothing.
    if (virtualJoystick_) SDL_JoystickClose(virtualJoystick_);
    if (virtualPad_ >= 0) SDL_JoystickDetachVirtual(virtualPad_);
    virtualJoystick_ = nullptr;
    virtualPad_ = -1;
}

// SDL's finger positions are fractions of the window with y down, so the pixel is divided by the
// drawable size and its y is flipped. The max avoids a division by zero for an empty drawable.
void DesktopRunner::PushFinger(unsigned type, Vector2 pixel) {
    const Vector2Int d = window_->drawableSize();
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 1;
    e.tfinger.x = pixel.x / static_cast<float>(std::max(1, d.x));
    e.tfinger.y = 1 - pixel.y / static_cast<float>(std::max(1, d.y));
    e.tfinger.pressure = type == SDL_FINGERUP ? 0 : 1;
    e.tfinger.windowID = window_->id();
    SDL_PushEvent(&e);
}

void DesktopRunner::PushMouseAt(unsigned type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = window_->id();
        e.motion.x = x;
        e.motion.y = y;
        // A motion event carries the buttons held during it, taken here from the game's pointer as
        // it stands when the event is queued.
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

// Builds the help text for a script that names a widget not found. The sets sort the names and
// drop repeats.
std::string DesktopRunner::ClickableNames(Scene& scene) const {
    std::set<std::string> buttons, others;
    if (pausedByKey_)
        for (const PauseScreen::Item& item : pause_.Layout(DrawableSize(), settings_))
            buttons.insert(item.name);
    for (const auto& o : scene.objects()) {
        if (!o->activeInHierarchy() || o->name.empty()) continue;
        auto* rt = o->GetComponent<RectTransform>();
        if (!rt || !rt->canvas()) continue;
        (o->GetComponent<Button>() ? buttons : others).insert(o->name);
    }
    // Several objects can share a name; if one of them is a button, the name is listed only there.
    for (const std::string& name : buttons) others.erase(name);
    const auto joined = [](const std::set<std::string>& names) {
        std::string text;
        for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
        return names.empty() ? std::string("none") : text;
    };
    return "the buttons on the screen now: " + joined(buttons) +
           "; the other active widgets: " + joined(others);
}

// Queues this frame's input; Run polls the queue right after, so it takes effect before the same
// frame's step. Releases that are due go first, so a new click on this frame is not met by a
// pointer still held from an earlier one.
void DesktopRunner::PushScripted(Scene& scene, int frame) {
    for (auto it = releases_.begin(); it != releases_.end();) {
        if (it->frame == frame) {
            if (it->finger)
                PushFinger(SDL_FINGERUP, it->pixel);
            else
                PushMouse(SDL_MOUSEBUTTONUP, it->pixel);
            it = releases_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = padReleases_.begin(); it != padReleases_.end();) {
        if (it->first == frame && virtualJoystick_) {
            SDL_JoystickSetVirtualButton(virtualJoystick_, it->second, 0);
            it = padReleases_.erase(it);
        } else {
            ++it;
        }
    }
    for (const ScriptedInput& in : options_.script) {
        if (in.frame != frame) continue;
        const std::string where = "scripted input at frame " + std::to_string(frame) + ": ";
        SDL_Event e{};
        switch (in.action) {
            case ScriptedInput::Action::Tap:
            case ScriptedInput::Action::Click: {
                const bool tap = in.action == ScriptedInput::Action::Tap;
                if (pausedByKey_) {  // the pause screen's buttons are above the game's
                    const Vector2 size = DrawableSize();
                    const auto items = pause_.Layout(size, settings_);
                    if (const PauseScreen::Item* item = PauseScreen::Named(items, in.target)) {
                        const Vector2 c = item->rect.center();
                        // The pause layout has y down while PushMouse expects y up, hence the
                        // flip. The entry in releases_ sets no finger, unlike the one for a tap,
                        // whose third value chooses how it is lifted.
                        PushMouse(SDL_MOUSEMOTION, {c.x, size.y - c.y});
                        PushMouse(SDL_MOUSEBUTTONDOWN, {c.x, size.y - c.y});
                        releases_.push_back({frame + kClickHoldFrames, {c.x, size.y - c.y}});
                        break;
                    }
                }
                // The first active object with this name that lies on a canvas is taken, so with
                // repeated names the scene's object order decides.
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
                    // A mistyped name is the script's mistake, not the game's: the run stops
                    // here with the names that could have been clicked at this frame.
                    Log::Error(where + "no active widget named '" + in.target +
                               "' on a screen canvas to click; " + ClickableNames(scene));
                    // Gives exit code 2. The break leaves only the switch, so other inputs of this
                    // frame are still queued, but Run stops before the next step.
                    usageError_ = true;
                    quit_ = true;
                    break;
                }
                const Vector2 centre = target->screenRect().center();
                if (tap) {
                    PushFinger(SDL_FINGERDOWN, centre);
                } else {
                    PushMouse(SDL_MOUSEMOTION, centre);
                    PushMouse(SDL_MOUSEBUTTONDOWN, centre);
                }
                releases_.push_back({frame + kClickHoldFrames, centre, tap});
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
            case ScriptedInput::Action::Touch:
            case ScriptedInput::Action::Drag:
            case ScriptedInput::Action::Lift: {
                const Vector2Int w = window_->windowSize();
                e.type = in.action == ScriptedInput::Action::Touch  ? SDL_FINGERDOWN
                         : in.action == ScriptedInput::Action::Drag ? SDL_FINGERMOTION
                                                                    : SDL_FINGERUP;
                e.tfinger.touchId = 1;
                e.tfinger.fingerId = in.finger;
                // Script positions are window points, which need only a division by the window
                // size here. For 100 in a width of 400 that is 0.25.
                e.tfinger.x = in.x / static_cast<float>(std::max(1, w.x));
                e.tfinger.y = in.y / static_cast<float>(std::max(1, w.y));
                e.tfinger.pressure = in.action == ScriptedInput::Action::Lift ? 0 : 1;
                e.tfinger.windowID = window_->id();
                SDL_PushEvent(&e);
                break;
            }
            case ScriptedInput::Action::Stick: {
                if (!virtualJoystick_) break;
                auto axis = [](float v) {
                    // Clamping first keeps the product within 16 bits: 0.5 becomes 16383, and 3
                    // becomes 32767 as 1 does. The axis keeps its value until another Stick entry
                    // changes it.
                    return static_cast<Sint16>(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
                };
                SDL_JoystickSetVirtualAxis(virtualJoystick_, SDL_CONTROLLER_AXIS_LEFTX, axis(in.x));
                SDL_JoystickSetVirtualAxis(virtualJoystick_, SDL_CONTROLLER_AXIS_LEFTY, axis(in.y));
                break;
            }
            case ScriptedInput::Action::PadButton: {
                if (!virtualJoystick_) break;
                // Any target other than "start" presses A.
                const int button =
                    in.target == "start" ? SDL_CONTROLLER_BUTTON_START : SDL_CONTROLLER_BUTTON_A;
                SDL_JoystickSetVirtualButton(virtualJoystick_, button, 1);
                padReleases_.push_back({frame + kClickHoldFrames, button});
                break;
            }
            case ScriptedInput::Action::Resize:
                // Through the window system, which answers with the resize events.
                SDL_SetWindowSize(window_->sdl(), static_cast<int>(in.x), static_cast<int>(in.y));
                break;
            case ScriptedInput::Action::Minimize:
            case ScriptedInput::Action::Restore:
            case ScriptedInput::Action::Close:
                // Only the event is made; the window itself is neither minimised nor restored.
                // Handle reacts to it as it would to the real one.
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
                    // An unknown key does not stop the run, but makes it end with exit code 1.
                    failed_ = true;
                    break;
                }
                // Press and release go out in the same frame, which is enough for the toggles that
                // Handle performs on the press.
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

// Finds the strip marked for the pause screen, or gives null in a scene without one, which the
// callers have to check.
LevelStrip* DesktopRunner::PauseLevels(const Scene& scene) {
    for (const auto& o : scene.objects())
        if (auto* strip = o->GetComponent<LevelStrip>(); strip && strip->pauseScreen) return strip;
    return nullptr;
}

void DesktopRunner::ShowPauseLevels(const Scene& scene, bool show) {
    if (LevelStrip* strip = PauseLevels(scene))
        if (Canvas* canvas = strip->GetComponentInParent<Canvas>())
            canvas->gameObject().SetActive(show);
}

// The game hears one pause however many reasons there are (minimised and Esc both), and one
// resume when the last of them goes. A finger held when the game pauses is lifted.
void DesktopRunner::SetPaused(Scene& scene, EngineSystems& systems, bool minimised, bool byKey) {
    // Both reasons are stored before the comparison below. If Esc has paused the game and the
    // window is then minimised, the combined state stays true and no second NotifyPause is sent;
    // restoring the window likewise does not resume it.
    minimised_ = minimised;
    pausedByKey_ = byKey;
    const bool paused = minimised_ || pausedByKey_;
    if (paused == notifiedPause_) return;
    if (paused && pointerHeld_) {
        // The pointer goes up before the game hears of the pause, so a drag ends first. Clearing
        // pointerHeld_ makes the real release that comes later do nothing, and clearing finger_
        // lets a new finger take over afterwards.
        systems.events().PointerUp(pointer_);
        if (options_.onPointer) options_.onPointer(DesktopOptions::Pointer::Up, pointer_);
        pointerHeld_ = false;
        finger_.reset();
    }
    if (paused && gamepad_) gamepad_->Lift();
    notifiedPause_ = paused;
    scene.NotifyPause(paused);
    // Leaving the pause screen however it is left (Esc, Start, a click) keeps what was set.
    if (!paused) {
        settings_.Save();
        if (!Profile::Flush()) Log::Error("Desktop: the settings could not be written");
    }
    ShowPauseLevels(scene, pausedByKey_);
}

Vector2 DesktopRunner::FingerPoints(float x, float y) const {
    // SDL gives a finger on the window as fractions of the window's width and height.
    const Vector2Int w = window_->windowSize();
    return {std::clamp(x, 0.0f, 1.0f) * static_cast<float>(w.x),
            std::clamp(y, 0.0f, 1.0f) * static_cast<float>(w.y)};
}

// Takes a press in window points and returns true only if it began a press in the game; Handle
// claims a finger only then. The pause screen acts on the press itself, so the matching release
// finds no held pointer and is ignored.
bool DesktopRunner::Press(Scene& scene, EngineSystems& systems, float x, float y) {
    if (pausedByKey_) {
        // A reached level's tile starts it anew: resuming saves the game first, and the
        // chosen level then leaves that game behind.
        if (pause_.page == PauseScreen::Page::Pause)
            if (LevelStrip* strip = PauseLevels(scene)) {
                const int level = strip->LevelAt(ToPixels(x, y));
                // A level of 0 or below means no tile to start, and the press goes on to the
                // buttons.
                if (level > 0 && strip->_record) {
                    SetPaused(scene, systems, minimised_, false);
                    strip->_record->ChooseLevel(level);
                    return false;
                }
            }
        // A button of the pause screen does what it says; elsewhere on the pause page a
        // click plays on, as Esc does.
        const Vector2 at = ToPixels(x, y);
        const Vector2 size = DrawableSize();
        // ToPixels gives y up, while the pause layout has y down. A click beside the buttons of
        // the settings page yields None and changes nothing, so that page is not left by accident.
        const PauseScreen::Action action = pause_.At({at.x, size.y - at.y}, size, settings_);
        if (action == PauseScreen::Action::None && pause_.page == PauseScreen::Page::Pause)
            SetPaused(scene, systems, minimised_, false);
        else
            OnPauseScreen(action, scene, systems);
        return false;
    }
    // Whoever else plays holds the one pointer: a press would cut its drag.
    if (!options_.mouseIsFinger) return false;
    // Mouse, finger and pad share one pointer, so a press is refused while another of them holds
    // it.
    if (notifiedPause_ || pointerHeld_ || (gamepad_ && gamepad_->holding())) return false;
    pointer_ = ToPixels(x, y);
    systems.events().PointerDown(pointer_);
    if (options_.onPointer) options_.onPointer(DesktopOptions::Pointer::Down, pointer_);
    pointerHeld_ = true;
    return true;
}

void DesktopRunner::Move(EngineSystems& systems, float x, float y) {
    // Without a held press the game gets no movement, so it never sees the mouse hovering.
    if (!pointerHeld_) return;
    pointer_ = ToPixels(x, y);
    systems.events().PointerMove(pointer_);
    if (options_.onPointer) options_.onPointer(DesktopOptions::Pointer::Move, pointer_);
}

void DesktopRunner::Lift(EngineSystems& systems, float x, float y) {
    // The pointer may have been lifted by SetPaused already; the game then hears no second
    // release.
    if (!pointerHeld_) return;
    pointer_ = ToPixels(x, y);
    systems.events().PointerUp(pointer_);
    if (options_.onPointer) options_.onPointer(DesktopOptions::Pointer::Up, pointer_);
    pointerHeld_ = false;
}

// Passes each event to ImGui first, then to the window, pause or pointer logic.
void DesktopRunner::Handle(const SDL_Event& e, Scene& scene, EngineSystems& systems) {
    ImGui_ImplSDL2_ProcessEvent(&e);
    // Checked only for button presses. Movement and release still get through over the debug
    // window, so a drag begun in the game can end there.
    const bool overlayHasMouse = debug_->visible && ImGui::GetIO().WantCaptureMouse;
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                SetPaused(scene, systems, true, pausedByKey_);
            // SDL also reports a restore after a maximised window shrinks back, which must not
            // count as a return from the background.
            if (e.window.event == SDL_WINDOWEVENT_RESTORED && minimised_)
                SetPaused(scene, systems, false, pausedByKey_);
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) ApplyScreen();
            break;
        case SDL_KEYDOWN:
            // A held key repeats, and each repeat would toggle the overlay or the pause again.
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_F3) debug_->visible = !debug_->visible;
            if (e.key.keysym.sym == SDLK_ESCAPE) {
                // Set before the toggle, so the pause screen opens on its first page even if it
                // was left from the settings.
                pause_.page = PauseScreen::Page::Pause;
                SetPaused(scene, systems, minimised_, !pausedByKey_);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // A touch screen's own mouse events are left out: its fingers come as fingers.
            if (e.button.button != SDL_BUTTON_LEFT || overlayHasMouse ||
                e.button.which == SDL_TOUCH_MOUSEID)
                break;
            Press(scene, systems, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            break;
        case SDL_MOUSEMOTION:
            // While a finger holds the pointer, the mouse must not pull it elsewhere.
            if (e.motion.which == SDL_TOUCH_MOUSEID || finger_) break;
            Move(systems, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID ||
                finger_)
                break;
            Lift(systems, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            break;
        case SDL_CONTROLLERDEVICEADDED:
            gamepad_->Added(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            gamepad_->Removed(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START) {
                pause_.page = PauseScreen::Page::Pause;
                SetPaused(scene, systems, minimised_, !pausedByKey_);
            } else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) {
                // The south button resumes from the first pause page, does nothing on the settings
                // page, and otherwise acts in the game.
                if (pausedByKey_ && pause_.page == PauseScreen::Page::Pause)
                    SetPaused(scene, systems, minimised_, false);
                else if (!pausedByKey_)
                    gamepad_->South();
            }
            break;
        // The first finger down is the finger; the others are ignored until it lifts.
        case SDL_FINGERDOWN: {
            // Also refused while the mouse holds the pointer. finger_ is stored only when Press
            // accepted the touch, so the motion and lift of a refused finger are dropped below.
            if (finger_ || pointerHeld_) break;
            const Vector2 at = FingerPoints(e.tfinger.x, e.tfinger.y);
            if (Press(scene, systems, at.x, at.y)) finger_ = e.tfinger.fingerId;
            break;
        }
        case SDL_FINGERMOTION:
            if (finger_ && *finger_ == e.tfinger.fingerId) {
                const Vector2 at = FingerPoints(e.tfinger.x, e.tfinger.y);
                Move(systems, at.x, at.y);
            }
            break;
        case SDL_FINGERUP:
            if (finger_ && *finger_ == e.tfinger.fingerId) {
                const Vector2 at = FingerPoints(e.tfinger.x, e.tfinger.y);
                Lift(systems, at.x, at.y);
                finger_.reset();
            }
            break;
        default:
            break;
    }
}

// Draws back to front: the 3D world directly, then ImGui's background list with the world overlay
// and HUD, then the foreground list with the pause screen. The background and foreground lists
// belong to the current ImGui frame, so NewFrame has to come before they are fetched. A dt of 0
// redraws a paused scene without advancing it.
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
        // Keeps the warning from being repeated on every frame.
        reportedNoCamera_ = true;
    }

    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ScreenSpace screen{static_cast<float>(size.x), static_cast<float>(size.y),
                       window_->pointsPerPixel()};
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    if (camera) overlay_->Draw(scene, *camera, list, screen);
    LevelStrip* levels = pausedByKey_ ? PauseLevels(scene) : nullptr;
    Canvas* levelsCanvas = levels ? levels->GetComponentInParent<Canvas>() : nullptr;
    hud_->Draw(scene, list, screen, levelsCanvas);
    if (pausedByKey_) {
        ImDrawList& top = *ImGui::GetForegroundDrawList();
        const ImVec2 full = ImGui::GetIO().DisplaySize;
        top.AddRectFilled({0, 0}, full, IM_COL32(10, 20, 40, 170));
        // The layout is in pixels, ImGui's lists in points.
        const float k = window_->pointsPerPixel();
        // A copy, so the page can show the window's present size without changing the size that is
        // remembered.
        Settings shown = settings_;
        const Vector2Int points = window_->windowSize();
        shown.windowWidth = points.x;
        shown.windowHeight = points.y;
        for (const PauseScreen::Item& item : pause_.Layout(DrawableSize(), shown)) {
            const ImVec2 lo{item.rect.x * k, item.rect.y * k};
            const ImVec2 hi{(item.rect.x + item.rect.width) * k,
                            (item.rect.y + item.rect.height) * k};
            const bool title = item.name == "PausedTitle" || item.name == "SettingsTitle";
            const bool caption = item.action == PauseScreen::Action::None;
            if (!caption)
                top.AddRectFilled(lo, hi, IM_COL32(242, 191, 51, 255), (hi.y - lo.y) * 0.2f);
            const bool button = !caption && item.label.size() <= 3;
            // Text height is a share of the item's height: for an item 100 high a title gets 90, a
            // button with a label of up to 3 bytes 55, and anything else 42.
            const float height = (hi.y - lo.y) * (title ? 0.9f : button ? 0.55f : 0.42f);
            text_->DrawCentred(top, item.label, {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2}, height,
                               caption ? Color::White() : Color{0.1f, 0.1f, 0.1f, 1});
        }
        // The level strip, on the pause page only, over the dim.
        if (levelsCanvas && pause_.page == PauseScreen::Page::Pause)
            hud_->DrawCanvas(*levelsCanvas, top, screen);
    }
    // Comes after the world and the HUD because it shows the counts they gathered while drawing
    // this frame.
    debug_->Draw(scene, world_->drawnCount(), hud_->widgetCount());
    ImGui::Render();
    imgui_->Render(*ImGui::GetDrawData());
}

// Blocks until the game ends and returns 0 for success, 1 for a failure and 2 for a script naming
// a missing widget. Whatever a scene may ask for while being built is set up before Load, and
// whatever needs the window is released before it closes.
int DesktopRunner::Run(Scene& scene, EngineSystems& systems, KeyValueStore& store,
                       const Scene::Builder& build,
                       const std::function<void(Scene&)>& beforeFrame) {
    const bool scripted = options_.frames > 0;
    settings_ = Settings::Load();
    // A size handed in by the caller goes before the one in the settings.
    if (options_.rememberedSize.x == 0 && settings_.windowWidth > 0)
        options_.rememberedSize = {settings_.windowWidth, settings_.windowHeight};
    std::string error;
    // A scripted run is given no remembered size, so what the player did last does not change its
    // picture.
    window_ = DesktopWindow::Open(options_.title, {options_.width, options_.height},
                                  scripted ? Vector2Int{0, 0} : options_.rememberedSize, !scripted,
                                  error);
    if (!window_) {
        Log::Error("Desktop: " + error);
        return 1;
    }
    text_ = std::make_unique<TextPainter>();
    text_->LoadFonts();
    imgui_ = ImGuiRenderer::Make(error);
    // The world renderer is made only if ImGui's succeeded, so the single check of world_ covers
    // both, and error still holds the message of the one that failed.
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
    audio_ = std::make_unique<GameAudio>(!scripted, options_.recordSound);
    // A machine without controller support can still play, so this is only reported.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Message(std::string("Desktop: no gamepads (") + SDL_GetError() + ")");
    gamepad_ = std::make_unique<Gamepad>(systems.events());
    // The pad becomes the target of the game's haptics; the former service is kept to be put back
    // at the end.
    HapticsService* previousHaptics = Haptics::Install(gamepad_.get());
    // One pad serves the whole script, and it is attached only if some entry uses it.
    for (const ScriptedInput& in : options_.script)
        if (in.action == ScriptedInput::Action::Stick ||
            in.action == ScriptedInput::Action::PadButton) {
            AttachVirtualPad();
            break;
        }
    audio_->Apply(settings_);

    systems.Install(scene);
    scene.MakeCurrent();
    scene.Load(build);
    // Also records the load count, so the loop reapplies the settings only after a later load.
    ApplySettings(scene, false);

    const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    float dt = kScriptedDt;
    // Frames count from 1, in the same numbering as the script's entries.
    for (int frame = 1; !quit_; ++frame) {
        const Uint64 frameStart = SDL_GetPerformanceCounter();
        if (scripted) PushScripted(scene, frame);
        SDL_Event e;
        // The wait of up to 250 ms keeps a minimised game from spinning. A scripted run never
        // waits, since its own Restore entry has to come from the next PushScripted.
        if (!scripted && minimised_) {
            // Nothing to draw while in the background: wait for the window to come back.
            if (SDL_WaitEventTimeout(&e, 250)) Handle(e, scene, systems);
        }
        while (SDL_PollEvent(&e)) Handle(e, scene, systems);
        // Leaves before the step. The close queued at the end of a scripted run is polled in the
        // following frame and stops it here, so with frames = 100 there is no 101st step.
        if (quit_) break;
        // The window system may resize the framebuffer before it says so.
        if (const Vector2Int size = window_->drawableSize();
            size.x != Screen::width() || size.y != Screen::height())
            ApplyScreen();

        const Uint64 now = SDL_GetPerformanceCounter();
        const float measured = static_cast<float>(now - last) / static_cast<float>(ticksPerSecond);
        last = now;
        // The first frame has no earlier frame to measure against: last was set just before the
        // loop. Its dt is the fixed 1/60 s for the same reason.
        if (frame > 1) debug_->Measure(measured);
        // Otherwise dt keeps its starting 1/60 s. With real time, a stall of 2 s moves the game by
        // 0.1 s only.
        if (!scripted && !options_.fixedStep)
            dt = frame == 1 ? kScriptedDt : std::clamp(measured, 0.0f, kLongestFrame);

        const bool paused = minimised_ || pausedByKey_;
        if (!paused) {
            // Like the mouse, the pad does not reach a game someone else plays.
            if (!pointerHeld_ && options_.mouseIsFinger) gamepad_->BeforeFrame(scene);
            // Called just before each step and not while paused, so a caller's input and
            // measurements stay in line with the steps.
            if (beforeFrame) beforeFrame(scene);
            scene.Step(dt);
            // The step may have loaded a new scene; its settings are applied before it is first
            // drawn.
            if (scene.loadCount() != settingsLoad_) ApplySettings(scene, false);
            if (options_.stopAfterStep && options_.stopAfterStep()) quit_ = true;
        }
        audio_->AfterFrame(scene, paused);
        // Only an interactive window skips drawing when minimised. The clock given to the world
        // renderer stands still during a pause.
        if (!(minimised_ && !scripted)) {
            clock_ += paused ? 0 : dt;
            // With undrawn = 100, frames 1 to 100 are played only and frame 101 is the first one
            // drawn.
            if (!scripted || frame > options_.undrawn) Render(scene, paused ? 0 : dt);
        }
        if (scripted && frame == options_.frames) {
            if (!options_.screenshot.empty()) {
                // The picture is taken before Swap, after which OpenGL leaves the back buffer's
                // contents undefined.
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
            // Sleeps off the rest of the frame's time: at 60 fps the budget is 16.67 ms, so after
            // 10 ms of work the delay is 6 ms, rounded down. A target of 0 or below counts as 60.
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
    if (!audio_->Finish(error)) {
        Log::Error("Desktop: " + error);
        failed_ = true;
    }
    audio_.reset();
    // The former service goes back before gamepad_ is destroyed; otherwise the installed one would
    // point to a dead object.
    Haptics::Install(previousHaptics);
    gamepad_.reset();
    DetachVirtualPad();
    // Reads the size from the window, so it has to run before the window is closed below.
    RememberWindowSize();
    settings_.Save();
    if (!Profile::Flush()) {
        Log::Error("Desktop: the settings could not be written at quit");
        failed_ = true;
    }
    // The renderers go before the window, since OpenGL objects can only be freed while their
    // context exists.
    world_.reset();
    imgui_.reset();
    overlay_.reset();
    hud_.reset();
    window_.reset();
    // A mistake in the script outranks other failures in the exit code.
    return usageError_ ? 2 : failed_ ? 1 : 0;
}
