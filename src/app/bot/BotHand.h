#pragma once

#include <optional>

#include "host/math/Math.h"

class Button;
class EventSystem;
class Inputer;

// The bot's one finger. Each frame the bot asks for one gesture — steer, click or rest — and
// the hand turns it into the pointer events a person's finger would make: a touch held on
// the joystick's touch area and dragged the way to go, lifted to rest or before a button is
// pressed, a press and release on a button's centre. Screen pixels, origin bottom-left.
class BotHand {
public:
    explicit BotHand(EventSystem& events);

    // A new scene: nothing is held, the touch area is looked for again.
    void Reset();
    // Drags the joystick toward `direction` (screen x right, y up; any length but zero).
    void Steer(Inputer& joystick, Vector2 direction);
    // Lifts the finger if it is down.
    void Rest();
    // Presses and releases on the button's centre, lifting a held joystick first (the
    // button is then pressed on the next call). True when the press was made.
    bool Click(Button& button);

    bool holding() const { return holding_; }

private:
    // A point of the touch area the pointer reaches (no widget above it there).
    std::optional<Vector2> TouchPoint(Inputer& joystick);

    EventSystem& events_;
    bool holding_ = false;
    Vector2 anchor_{0, 0};
    Vector2 finger_{0, 0};
};
