#pragma once

#include "host/scene/Behaviour.h"

class CanvasScaler;
class LivingPlayer;

// The on-screen joystick that steers the player character.
class Inputer : public Behaviour {
public:
    CanvasScaler* _scaler = nullptr;  // its scale factor scales maxMagnitude once
    LivingPlayer* _player = nullptr;  // pooled: never destroyed during play
    // Largest knob distance from the base, in screen pixels after scaling.
    float maxMagnitude = 10;
    // Accepts touches and drives the character. Switched off on a win or a loss.
    bool on = false;

    // Takes the character, switches the joystick on and scales the knob range by the
    // canvas scaler's factor (again on every call; the game calls it once per level load).
    void Initialize(LivingPlayer* _player);
};
