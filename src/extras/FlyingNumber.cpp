/*
 * Maps the elapsed time to a point on a bowed path, then swells at the target and destroys its
 * object.
 */
#include "extras/FlyingNumber.h"

#include <cmath>

#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/scene/Time.h"
#include "host/ui/RectTransform.h"

namespace {
constexpr float kLanding = 0.25f;  // seconds it lingers, grown, where it landed
}

void FlyingNumber::Update() {
    auto* rect = GetComponent<RectTransform>();
    if (!rect) return;
    elapsed_ += Time::deltaTime();
    const float t = Math::Clamp01((elapsed_ - delay) / (duration > 0 ? duration : 1));
    // Ease-out: t = 0.5 already gives 0.75, so it slows toward `to`.
    const float eased = 1 - (1 - t) * (1 - t);
    Vector2 at = from + (to - from) * eased;
    // Zero at both ends; the full `arc` at eased = 0.5.
    at.y += arc * 4 * eased * (1 - eased);
    rect->SetAnchoredPosition(at);
    const float grow =
        t < 1 ? 1 : 1 + 0.4f * Math::Clamp01((elapsed_ - delay - duration) / kLanding);
    transform().localScale = {grow, grow, 1};
    if (t >= 1 && !landed_) landed_ = true;
    if (elapsed_ >= delay + duration + kLanding) scene().Destroy(gameObject());
}
