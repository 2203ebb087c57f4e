/*
 * Moves an object round a circle by advancing an angle with frame time, and drives its animation
 * parameters.
 */
#include "app/desktop/DemoWalker.h"

#include <cmath>

#include "host/render/AnimationController.h"
#include "host/scene/GameObject.h"
#include "host/scene/Time.h"

void DemoWalker::Update() {
    const float dt = Time::deltaTime();
    if (radius > 0) {
        // Dividing by the radius turns units per second into radians: 2.2 on a radius of 5.5 gives
        // 0.4 a second. A radius of 0 skips this block.
        phase += speed / radius * dt;
        const Vector3 at = centre + Vector3{radius * std::sin(phase), 0, radius * std::cos(phase)};
        // Going round clockwise seen from above: facing along the tangent.
        transform().SetPosition(at);
        transform().SetForward({std::cos(phase), 0, -std::sin(phase)});
    }
    if (_animator) _animator->SetFloat("Speed", speed > 0 ? 1.0f : 0.0f);
    if (strikeEvery > 0 && (sinceStrike_ += dt) >= strikeEvery) {
        sinceStrike_ = 0;
        if (_animator) _animator->SetTrigger("Intersect");
    }
}
