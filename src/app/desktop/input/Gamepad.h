#pragma once

#include <memory>

#include "app/bot/BotHand.h"
#include "host/math/Math.h"
#include "host/services/Haptics.h"

class Button;
class EventSystem;
class Scene;
struct _SDL_GameController;

// A gamepad, where one is connected. Its left stick steers the hero through the joystick's
// own path, as a finger would (a touch held on the joystick's area and dragged the stick's
// way, lifted when the stick comes back); its south button presses the action the screen
// shows (Next, Try again, On Board / Off Board, buying a fighter, in that order); Start
// pauses (the runner's). The first pad connected is the one used.
//
// It is also the haptics service of the desktop game: the game's pulses become rumbles of
// matching strength and length on a pad that rumbles (the haptics player's `use` switch is
// checked before any pulse reaches here).
class Gamepad : public HapticsService {
public:
    // Stick deflections below this fraction of the full throw are the stick at rest.
    static constexpr float kDeadZone = 0.3f;

    struct Rumble {
        float strength;  // 0..1
        int milliseconds;
    };
    // The rumble of a haptic kind (0 selection … 6 heavy impact).
    static Rumble RumbleOf(int kind);

    explicit Gamepad(EventSystem& events);
    ~Gamepad() override;
    Gamepad(const Gamepad&) = delete;
    Gamepad& operator=(const Gamepad&) = delete;

    // SDL's controller device events.
    void Added(int deviceIndex);
    void Removed(int instanceId);
    bool connected() const { return pad_ != nullptr; }
    // The south button went down.
    void South() { south_ = true; }

    // Before a frame the scene steps: the stick's drag, or the south button's press.
    void BeforeFrame(Scene& scene);
    // A new scene: nothing held.
    void Reset() { hand_.Reset(); }
    // Lets go of the pointer (the game pauses).
    void Lift() { hand_.Rest(); }
    // The pad holds the pointer (a mouse or a finger must not take it meanwhile).
    bool holding() const { return hand_.holding(); }

    // The button a south press would press now, or nullptr.
    static Button* ShownAction(Scene& scene);

    void Play(int kind) override;

private:
    BotHand hand_;
    _SDL_GameController* pad_ = nullptr;
    bool south_ = false;
};
