#pragma once

#include "core/Callback.h"
#include "host/tween/Tween.h"

// A tween made of tweens laid on a timeline: Append runs one after what is there, Join runs
// one alongside the last added, Insert at a given time (seconds from the sequence's start).
// Made by Tweens::NewSequence(); build it in the same call chain, before it first steps.
// Building errors are reported in the log and leave the sequence as it was: appending to
// a running sequence or an empty handle, appending a tween that is gone, running or already
// inside a sequence. Its tweens read their start values when the timeline reaches them, so
// "shake, then scale back" starts the scale from where the shake ended.
// A sequence runs its timeline linearly unless SetEase is given; each child keeps its own
// ease. It takes the target of the first child that has one, so it is dropped when that
// target is destroyed (a child on another object that is destroyed is skipped); killing the
// tweens of a target kills every sequence that still has a tween of it to run.
class Sequence : public Tween {
public:
    Sequence() = default;

    // The tween leaves the manager's list and runs inside this sequence from then on.
    Sequence& Append(const Tween& tween);
    Sequence& Join(const Tween& tween);
    Sequence& Insert(float atSeconds, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(Callback callback);

    Sequence& SetEase(Ease ease) { return Chain(Tween::SetEase(ease)); }
    Sequence& SetDelay(float seconds) { return Chain(Tween::SetDelay(seconds)); }
    Sequence& OnUpdate(Callback c) { return Chain(Tween::OnUpdate(std::move(c))); }
    Sequence& OnComplete(Callback c) { return Chain(Tween::OnComplete(std::move(c))); }

private:
    friend class Tweens;
    explicit Sequence(std::shared_ptr<TweenRecord> record) : Tween(std::move(record)) {}
    Sequence& Chain(Tween&) { return *this; }
    // Places the tween at `at`; `what` names the operation in error messages.
    void Place(double at, const Tween& tween, const char* what);
};
