#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/Callback.h"
#include "host/tween/Ease.h"

class GameObject;

// One tween or sequence as the manager runs it. Logic never holds one: it gets Tween and
// Sequence handles from Tweens::. A top-level record is owned by the TweenManager, a record
// appended to a sequence by that sequence. Times are seconds (double, so that a fixed dt
// summed over a long tween still lands on its frame).
class TweenRecord {
public:
    struct Child {
        double at;  // start on the parent's timeline
        std::shared_ptr<TweenRecord> tween;
    };

    // Moves to `t` seconds after the record was made (delay included): applies the eased
    // progress, runs the per-step callback and, at the end, marks it done and runs the
    // completion callback. A record whose target is gone is marked done without a call.
    void GoTo(double t);
    // Puts the target at the end state, then runs the per-step and completion callbacks once.
    // Children of a sequence complete in timeline order first.
    void Complete();
    // Done without the end state or any callback.
    void Kill() { done = true; }

    bool TargetGone() const { return hasLife && life.expired(); }
    // This record, or a record inside it that has not finished, tweens `key` (compared,
    // never dereferenced). A sequence carries the target of its first child.
    bool Targets(const void* key) const;
    bool OwnedBy(const GameObject* object) const;
    double total() const { return delay + duration; }
    // Binds the record to a target: `key` for kills by target, `object` for kills by object,
    // `token` for liveness (the record is dropped once it expires).
    void Bind(const void* key, const GameObject* object, std::weak_ptr<const void> token);

    // A leaf's effect at eased progress p; p = 1 exactly is the end state. Empty for
    // sequences and plain delays.
    std::function<void(float)> apply;
    std::vector<Child> children;  // a sequence's timeline, in start order
    double lastAt = 0;            // where a sequence's Join puts the next child
    Callback onUpdate, onComplete;

    const void* target = nullptr;
    const GameObject* owner = nullptr;
    std::weak_ptr<const void> life;
    bool hasLife = false;

    double duration = 0;  // seconds after the delay
    double delay = 0;     // seconds before the first step applies
    double time = 0;      // seconds since the record was made
    Ease ease = Ease::OutQuad;
    bool started = false;  // has been stepped or completed: its timeline is fixed
    bool nested = false;   // lives inside a sequence
    bool done = false;     // finished or killed; handles read it as gone
};
