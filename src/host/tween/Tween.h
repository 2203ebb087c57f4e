#pragma once

#include <memory>

#include "core/Callback.h"
#include "host/tween/Ease.h"

class Component;
class Transform;
class TweenRecord;

// A handle to a running tween, made by Tweens:: (see Tweens.h). It reads as empty once the
// tween has finished, been killed, or been dropped because its target was destroyed; every
// call on an empty handle does nothing, so a field may hold a finished tween safely.
// Setters return the handle for chaining: Tweens::Move(tr, end, 1).SetEase(Ease::Linear).
class Tween {
public:
    Tween() = default;

    explicit operator bool() const { return IsActive(); }
    // Waiting for its delay or running.
    bool IsActive() const;
    // Delay plus duration, in seconds; 0 for an empty handle.
    float duration() const;

    Tween& SetEase(Ease ease);
    // Seconds before it starts. Only before it has started, and not once it is inside a
    // sequence (the sequence's timeline is laid out when it is appended).
    Tween& SetDelay(float seconds);
    // Ties the tween's life and kills-by-target to `target`: used for To() tweens, whose
    // getter and setter the facility cannot see into. Tweens on a transform or widget are
    // bound to it already.
    Tween& SetTarget(const Transform& target);
    Tween& SetTarget(const Component& target);
    // After every step (including the last, and a completing kill), after the target moved.
    Tween& OnUpdate(Callback callback);
    // Once, when it reaches its end or is killed with complete = true.
    Tween& OnComplete(Callback callback);

    // Stops it. complete = true first puts the target at the end state and runs the per-step
    // and completion callbacks once. Safe from inside the tween's own callbacks.
    void Kill(bool complete = false);

protected:
    friend class Sequence;
    friend class Tweens;
    explicit Tween(std::shared_ptr<TweenRecord> record) : record_(std::move(record)) {}
    // The record while it is active, else nullptr.
    std::shared_ptr<TweenRecord> active() const;

    std::weak_ptr<TweenRecord> record_;
};
