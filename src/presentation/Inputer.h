#pragma once

#include "host/math/Math.h"
#include "host/scene/Behaviour.h"
#include "host/ui/PointerHandler.h"

class CanvasScaler;
class LivingPlayer;
class RectTransform;
class Transform;

// The on-screen joystick that steers the player character. It sits on the invisible touch
// area of the display (its object needs a RectTransform under a screen canvas for the
// EventSystem to hand it the pointer); the graphic appears wherever a touch begins there.
// While the finger is held the character gets, every frame, the unit direction from the
// touch-down point to the finger: how far the finger goes moves only the knob. The joystick
// is also where the loss of the character is noticed and reported to the game controller.
//
// Screen positions are pixels, origin bottom-left, z = 0.
class Inputer : public Behaviour, public PointerHandler {
public:
    CanvasScaler* _scaler = nullptr;  // its scale factor scales maxMagnitude once
    LivingPlayer* _player = nullptr;  // pooled: never destroyed during play
    // Base and knob, on an overlay whose world coordinates are screen pixels. Shown while a
    // touch is held, placed at the touch-down point.
    Transform* _fullJoystick = nullptr;
    // The knob: it sits at the clamped finger offset, in screen pixels, from the base's
    // position (its local position when the base is an unscaled child of the overlay).
    RectTransform* _handle = nullptr;
    // Largest knob distance from the base, in screen pixels after scaling.
    float maxMagnitude = 10;
    // Accepts touches and drives the character. Switched off on a win or a loss and for the
    // battle view of an island the player's team has taken.
    bool on = false;

    // A touch that began on the touch area while on is held.
    bool active() const { return active_; }
    // The last non-zero unit direction sent (x right, y up the screen); (0, 0) until the
    // first drag of the level. It survives a release.
    Vector2 direction() const { return direction_; }
    Vector3 currPos() const { return currPos_; }  // the pointer this frame, while held
    Vector3 lastPos() const { return lastPos_; }  // the pointer when the touch began

    // Takes the character, switches the joystick on and scales the knob range by the
    // canvas scaler's factor (again on every call; the game calls it once per level load).
    void Initialize(LivingPlayer* _player);
    void TurnOn() { on = true; }
    void TurnOff() { on = false; }

    // Touch begins on the touch area: ignored while off.
    void OnPointerDown(Vector3 screenPosition) override;
    // Touch released: handled even while off, so the graphic never stays up.
    void OnPointerUp(Vector3 screenPosition) override;

protected:
    void Update() override;

private:
    // Tells the game controller the character is gone (missing or destroyed).
    void ReportLoss();

    bool active_ = false;
    Vector2 direction_{0, 0};
    Vector3 currPos_{0, 0, 0};
    Vector3 lastPos_{0, 0, 0};
    // Each missing piece is reported once, not every frame or touch.
    bool graphicReported_ = false;
    bool handleReported_ = false;
    bool controllerReported_ = false;
};
