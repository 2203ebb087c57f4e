#pragma once

#include "content/scene/GameSceneParts.h"

class EventSystem;
class Scene;

// The computer playing Blue as a person would. It reads the game's state to decide, as a
// player reads the screen, but acts only through the pointer: drags on the joystick's touch
// area and presses on the HUD's buttons (the buy buttons, the sail button, Next, Restart).
//
// Call Attach at every build of the scene (before the start-up) and BeforeFrame before every
// frame; the events it queues are dispatched at the start of that frame.
class Bot {
public:
    explicit Bot(EventSystem& events);

    void Attach(const GameSceneParts& parts);
    void BeforeFrame(Scene& scene);

private:
    EventSystem& events_;
    GameSceneParts parts_;
};
