/*
 * Implements the handle's operations on a shared tween record. The handle holds only a weak
 * pointer, so each call first goes through active() and does nothing when that gives null. The
 * shared pointer it returns keeps the record alive for the rest of the call, even while callbacks
 * run.
 */
#include "host/tween/Tween.h"

#include <string>

#include "host/scene/GameObject.h"
#include "host/services/Log.h"
#include "host/tween/TweenRecord.h"

std::shared_ptr<TweenRecord> Tween::active() const {
    auto r = record_.lock();
    return r && !r->done && !r->TargetGone() ? r : nullptr;
}

bool Tween::IsActive() const { return active() != nullptr; }

float Tween::duration() const {
    const auto r = active();
    return r ? static_cast<float>(r->total()) : 0.0f;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto r = active()) r->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    auto r = active();
    if (!r) return *this;
    // A sequence counts the delay in its own duration when it places the tween, so a later change
    // would put the timeline out of step.
    if (r->started || r->nested) {
        Log::Error(
            "Tween.SetDelay: the tween has already started or is inside a sequence; "
            "set the delay before it runs or is appended");
        return *this;
    }
    // NaN fails this comparison too, so it is also replaced by 0.
    if (!(seconds >= 0)) {
        Log::Error("Tween.SetDelay: delay " + std::to_string(seconds) +
                   " s is not a time; using 0");
        seconds = 0;
    }
    r->delay = seconds;
    return *this;
}

Tween& Tween::SetTarget(const Transform& target) {
    if (auto r = active()) r->Bind(&target, &target.gameObject(), target.gameObject().lifeToken());
    return *this;
}

// Uses the component's own life token, whereas the Transform overload uses its GameObject's; the
// owner is the GameObject in both.
Tween& Tween::SetTarget(const Component& target) {
    if (auto r = active()) r->Bind(&target, &target.gameObject(), target.lifeToken());
    return *this;
}

Tween& Tween::OnUpdate(Callback callback) {
    if (auto r = active()) r->onUpdate = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(Callback callback) {
    if (auto r = active()) r->onComplete = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    auto r = active();
    if (!r) return;
    if (complete)
        r->Complete();
    else
        r->Kill();
}
