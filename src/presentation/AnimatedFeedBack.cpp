/*
 * Launches an icon or number on a tweened hop and brings every flight to the same landing step.
 * Each launch method records the callback, number and destination, starts its tweens and writes
 * the label. The end of one chosen tween, or a raised signal in world flights, leads to
 * OnComplete, which runs the callbacks and removes the object.
 */
#include "presentation/AnimatedFeedBack.h"

#include <cstdlib>
#include <string>

#include "host/scene/Scene.h"
#include "host/services/Random.h"
#include "host/tween/Tweens.h"
#include "host/ui/TextMeshLabel.h"

namespace {
constexpr float kDescaled = 0.4f;
constexpr float kLandingPitch = -90.0f;  // icons land lying flat

// A yaw in whole degrees from -180 to 179.
float RandomYaw() { return static_cast<float>(Random::Range(-180, 180)); }
}  // namespace

std::string AnimatedFeedBack::SignedLabel(int num) {
    // Widened before `abs` because the lowest int has no positive counterpart: -2147483648 still
    // yields its ten digits.
    if (num <= 0) return "-" + std::to_string(std::abs(static_cast<long long>(num)));
    return "+" + std::to_string(num);
}

void AnimatedFeedBack::MoveOnWorld(OnFeedBackEnd callBack, float time, float power,
                                   Transform* destination, int number, bool textWithOffset,
                                   Callback tweenCallback, Signal* onValueEnd, bool descale) {
    landed_ = false;
    num = number;
    withOffset = textWithOffset;
    // With no destination the handle is empty, so the jump ends where it began and landing skips
    // `_callBack`.
    pos = destination ? &destination->gameObject() : nullptr;
    _callBack = std::move(callBack);
    _tweenCallback = std::move(tweenCallback);
    if (onValueEnd) onValueEnd->AddListener(lifeToken(), [this] { OnComplete(); });

    Transform& self = transform();
    const Vector3 start = destination ? destination->position() : self.position();
    // The jump heads for where the destination stood at launch; each step adds how far it
    // has moved since, so the icon lands on it wherever it went.
    Tweens::Jump(self, start, power, 1, time).SetEase(Ease::Linear).OnUpdate([this, start] {
        // A destination launched at x = 5 and now at x = 7 gives a shift of 2 for this step.
        if (GameObject* d = pos.get()) transform().Translate(d->transform().position() - start);
    });
    if (descale) Tweens::Scale(self, kDescaled, time).SetEase(Ease::Linear);
    // Landing hangs on the turn rather than the jump; both last `time`.
    Tweens::Rotate(self, {kLandingPitch, RandomYaw(), 0}, time).OnComplete([this] {
        OnComplete();
    });
    ShowNumber();
}

void AnimatedFeedBack::MoveOnLocal(OnFeedBackEnd callBack, Transform* _parent, float time,
                                   float power, Transform* destination, int number, bool rotate,
                                   bool textWithOffset) {
    landed_ = false;
    pos = destination ? &destination->gameObject() : nullptr;
    num = number;
    _callBack = std::move(callBack);

    Transform& self = transform();
    // Must come before `localPosition` is read below, so that the hop's end is measured in the new
    // parent's space.
    self.SetParent(_parent, true);
    if (rotate) Tweens::LocalRotate(self, {kLandingPitch, RandomYaw(), 0}, time);
    // With the default offset, a hop from (1, 0, 2) ends at (1, 1.5, 2).
    const Vector3 end = textWithOffset ? self.localPosition + offset : self.localPosition;
    Tweens::LocalJump(self, end, power, 1, time).SetEase(Ease::OutQuart).OnComplete([this] {
        OnComplete();
    });
    ShowNumber();
}

void AnimatedFeedBack::OnComplete() {
    // The signal and the tween's end can both arrive; the first one lands the feedback and the
    // other stops here.
    if (landed_) return;
    landed_ = true;
    Tweens::Kill(transform(), false);
    _tweenCallback();
    if (_callBack)
        if (GameObject* d = pos.get()) _callBack(d->transform(), num, withOffset);
    scene().Destroy(gameObject());
}

void AnimatedFeedBack::ShowNumber() {
    if (numberText) numberText->text = SignedLabel(num);
}
