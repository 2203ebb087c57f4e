#pragma once

#include "core/Signal.h"
#include "host/scene/Behaviour.h"
#include "host/ui/PointerHandler.h"

// A clickable widget: raises `onClick` when the pointer goes down and comes up on it while
// it can be interacted with. Its object needs a RectTransform to be hit.
class Button : public Behaviour, public PointerHandler {
public:
    Signal onClick;
    bool interactable = true;

    // Its own flag, its object active, and every button group on it and above interactable.
    bool IsInteractable() const;
    // Held down by the pointer right now (for the look of a pressed button).
    bool isPressed() const { return pressed_; }

    void OnPointerDown(Vector3 screenPosition) override;
    void OnPointerUp(Vector3 screenPosition) override;
    void OnPointerClick(Vector3 screenPosition) override;

protected:
    void OnDisable() override { pressed_ = false; }

private:
    bool pressed_ = false;
};
