#include "host/tween/TweenRecord.h"

#include <algorithm>

namespace {
// A fixed dt summed in floating point may stop a hair short of a whole duration; within
// this margin the end (or the end of a delay) counts as reached.
constexpr double kTolerance = 1e-6;
}  // namespace

void TweenRecord::GoTo(double t) {
    if (done) return;
    if (TargetGone()) {
        done = true;
        return;
    }
    started = true;
    time = t;
    if (t + kTolerance < delay) return;
    const double local = std::max(0.0, t - delay);
    const bool end = local + kTolerance >= duration;
    const float p = end ? 1.0f : Easing::Evaluate(ease, static_cast<float>(local / duration));
    if (apply) {
        apply(p);
    } else {
        const double at = end ? duration : std::clamp(static_cast<double>(p), 0.0, 1.0) * duration;
        // Callbacks below may kill this sequence; they cannot change its children (appends
        // to a started sequence are refused).
        for (const Child& c : children) {
            if (at + kTolerance < c.at) break;
            c.tween->GoTo(std::max(0.0, at - c.at));
            if (done) return;
        }
    }
    if (done) return;  // a setter or a child's callback killed it
    onUpdate();
    if (done || !end) return;
    done = true;
    onComplete();
}

void TweenRecord::Complete() {
    if (done) return;
    if (TargetGone()) {
        done = true;
        return;
    }
    // Done first: a callback that kills or completes it again changes nothing.
    done = true;
    started = true;
    if (apply) apply(1.0f);
    for (const Child& c : children) c.tween->Complete();
    onUpdate();
    onComplete();
}

bool TweenRecord::Targets(const void* key) const {
    if (target == key) return true;
    return std::any_of(children.begin(), children.end(),
                       [key](const Child& c) { return !c.tween->done && c.tween->Targets(key); });
}

bool TweenRecord::OwnedBy(const GameObject* object) const {
    if (owner == object) return true;
    return std::any_of(children.begin(), children.end(), [object](const Child& c) {
        return !c.tween->done && c.tween->OwnedBy(object);
    });
}

void TweenRecord::Bind(const void* key, const GameObject* object, std::weak_ptr<const void> token) {
    target = key;
    owner = object;
    life = std::move(token);
    hasLife = true;
}
