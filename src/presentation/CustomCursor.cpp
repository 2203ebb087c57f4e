/*
 * Moves its object to the pointer on each update, while separate calls toggle the image and
 * trigger the click animation.
 */
#include "presentation/CustomCursor.h"

#include <string>

#include "host/render/AnimationController.h"
#include "host/scene/GameObject.h"
#include "host/services/Log.h"
#include "host/ui/Image.h"
#include "host/ui/Input.h"

namespace {
const std::string kClickTrigger = "click";
}  // namespace

void CustomCursor::Awake() {
    m_Image = GetComponent<Image>();
    if (!m_Image) Log::Error("CustomCursor on '" + gameObject().name + "': no Image to show");
    Hide();
}

void CustomCursor::Update() { transform().SetPosition(Input::pointerPosition()); }

void CustomCursor::Show() {
    if (m_Image) m_Image->SetEnabled(true);
}

void CustomCursor::Hide() {
    // Only the image is switched off, not the object, so the position goes on following the
    // pointer while hidden.
    if (m_Image) m_Image->SetEnabled(false);
}

void CustomCursor::Click() {
    if (_animator) _animator->SetTrigger(kClickTrigger);
}
