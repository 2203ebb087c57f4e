/*
 * Turns one SDL game controller into pointer actions, made through hand_, and haptic pulses into
 * rumble. Added and Removed open and close the pad, and the other methods do little or nothing
 * without one. A south press is only latched when it arrives; BeforeFrame works it off, and until
 * then the stick is not read.
 */
#include "app/desktop/input/Gamepad.h"

#include <SDL.h>

#include <algorithm>

#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "host/ui/Button.h"
#include "presentation/Inputer.h"

namespace {
// The screens' own buttons first: only one of them is ever up at a time.
constexpr const char* kActions[] = {"Next", "Restart", "Sail", "BuyFighter"};
// SDL axes run from -32768 to 32767, so a full throw to the negative side comes out a hair beyond
// -1.
constexpr float kFullThrow = 32767.0f;
}  // namespace

Gamepad::Rumble Gamepad::RumbleOf(int kind) {
    switch (kind) {
        case 0:  // selection
            return {0.15f, 30};
        case 1:  // success: the win
            return {0.8f, 300};
        case 2:  // warning
            return {0.6f, 150};
        case 3:  // failure: the loss
            return {1.0f, 450};
        case 4:  // light impact
            return {0.25f, 40};
        case 5:  // medium impact
            return {0.5f, 80};
        case 6:  // heavy impact
            return {0.8f, 120};
        default:
            return {0.3f, 50};
    }
}

Gamepad::Gamepad(EventSystem& events) : hand_(events) {}

Gamepad::~Gamepad() {
    if (pad_) SDL_GameControllerClose(pad_);
}

void Gamepad::Added(int deviceIndex) {
    // SDL numbers an added device by its place in the current list, but a removed one by its
    // instance id, which is why Removed asks the open pad for its id instead of comparing with
    // this index.
    if (pad_ || !SDL_IsGameController(deviceIndex)) return;
    pad_ = SDL_GameControllerOpen(deviceIndex);
    if (pad_)
        Log::Message(std::string("Desktop: gamepad ") + SDL_GameControllerName(pad_) +
                     " connected");
}

void Gamepad::Removed(int instanceId) {
    if (!pad_ || SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) != instanceId) return;
    SDL_GameControllerClose(pad_);
    pad_ = nullptr;
    // The stick can no longer come back to rest by itself, so the hand has to let go here.
    hand_.Rest();
}

// A name that is not found, has no Button or is not interactable is passed over for the next one.
Button* Gamepad::ShownAction(Scene& scene) {
    for (const char* name : kActions) {
        GameObject* o = scene.Find(name);
        Button* b = o ? o->GetComponent<Button>() : nullptr;
        if (b && b->IsInteractable()) return b;
    }
    return nullptr;
}

void Gamepad::BeforeFrame(Scene& scene) {
    if (!pad_) {
        // A press latched while no pad is open is dropped, or it would fire once one is connected.
        south_ = false;
        return;
    }
    // The latch stays set until Click reports success, so a press can take more than one frame. If
    // no action is shown any more it is dropped, so that it does not hit a button that appears
    // later.
    if (south_) {
        // A held stick is lifted first; the press then comes on the next frame.
        if (Button* b = ShownAction(scene); b && hand_.Click(*b)) south_ = false;
        if (!ShownAction(scene)) south_ = false;
        return;
    }
    const Vector2 stick{
        static_cast<float>(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX)) / kFullThrow,
        // SDL counts down as positive; the screen's y grows upwards.
        -static_cast<float>(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY)) /
            kFullThrow};
    Inputer* joystick = scene.FindObjectOfType<Inputer>();
    // The dead zone goes by the length of both axes together: (0.2, 0.2) is about 0.28 and rests,
    // (0.3, 0.1) is about 0.32 and steers.
    if (joystick && Math::Magnitude(Vector3{stick, 0}) >= kDeadZone)
        hand_.Steer(*joystick, stick);
    else
        hand_.Rest();
}

void Gamepad::Play(int kind) {
    if (!pad_) return;
    const Rumble r = RumbleOf(kind);
    // Clamped first, because a value above 1 would not fit 16 bits. Both motors get the same
    // strength: 0.5 becomes 32767.
    const auto strength = static_cast<Uint16>(std::clamp(r.strength, 0.0f, 1.0f) * 65535.0f);
    SDL_GameControllerRumble(pad_, strength, strength, static_cast<Uint32>(r.milliseconds));
}
