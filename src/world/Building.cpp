/*
 * Plays a scale wobble that returns to the size stored once in Start, so repeated wobbles do not
 * add up to a drift.
 */
#include "world/Building.h"

#include "host/scene/GameObject.h"
#include "host/tween/Tweens.h"

namespace {
constexpr float kShakeTime = 0.3f;
constexpr float kShakeStrength = 0.2f;
constexpr int kShakeVibrato = 15;
constexpr float kShakeRandomness = 90;
}  // namespace

void Building::Start() {
    // Until this runs the stored scale is 1, 1, 1, and a wobble would end there.
    if (_waubleTr) startScale_ = _waubleTr->localScale;
}

void Building::Wauble() {
    if (!_waubleTr) return;
    if (tweenSequence.IsActive()) tweenSequence.Kill(true);
    tweenSequence = Tweens::NewSequence();
    tweenSequence
        .Append(Tweens::ShakeScale(*_waubleTr, kShakeTime, kShakeStrength, kShakeVibrato,
                                   kShakeRandomness, true))
        .Append(Tweens::Scale(*_waubleTr, startScale_, kShakeTime));
}
