#pragma once

#include "host/scene/Behaviour.h"

class AnimationController;
class Image;

// An animated cursor image that follows the pointer. It lives on a screen overlay, whose
// world coordinates are screen pixels. Shown, hidden and clicked by the scene's wiring.
class CustomCursor : public Behaviour {
public:
    AnimationController* _animator = nullptr;  // may be absent

    void Show();
    void Hide();
    // Plays the "click" trigger, when there is an animation controller.
    void Click();

protected:
    // Takes the image on its object and hides it.
    void Awake() override;
    void Update() override;

private:
    Image* m_Image = nullptr;
};
