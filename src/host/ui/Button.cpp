/*
 * Keeps a button's pressed state from pointer events and raises onClick.
 */
#include "host/ui/Button.h"

#include "host/scene/GameObject.h"
#include "host/ui/ButtonGroup.h"

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && ButtonGroup::AllowsInteraction(transform());
}

void Button::OnPointerDown(Vector3) { pressed_ = IsInteractable(); }
void Button::OnPointerUp(Vector3) { pressed_ = false; }

// Checked afresh, since the button may have been locked after the press.
void Button::OnPointerClick(Vector3) {
    if (IsInteractable()) onClick.Invoke();
}
