/*
 * Builds a sequence's timeline. Append, Join, Insert and AppendCallback only choose a start time;
 * Place does the checks, marks the tween as nested and stores it among the children. Two running
 * values steer this: duration, where the next Append goes, and lastAt, where the next Join goes.
 * For tweens of 1, 2 and 3 s without delays, Append, Append, Join gives starts 0, 1 and 1 and a
 * duration of 4.
 */
#include "host/tween/Sequence.h"

#include <algorithm>
#include <string>

#include "host/services/Log.h"
#include "host/tween/TweenRecord.h"

// Each refusal comes before the first change, so a rejected tween leaves both records untouched.
void Sequence::Place(double at, const Tween& tween, const char* what) {
    const std::string where = std::string("Sequence.") + what + ": ";
    auto seq = record_.lock();
    if (!seq || seq->done) {
        Log::Error(where + "the sequence is gone (finished or killed)");
        return;
    }
    if (seq->started || seq->nested) {
        Log::Error(where +
                   "the sequence is already running or inside another sequence; "
                   "build it completely first");
        return;
    }
    auto child = tween.active();
    if (!child) {
        Log::Error(where + "the tween is gone (finished or killed)");
        return;
    }
    if (child == seq) {
        Log::Error(where + "a sequence cannot contain itself");
        return;
    }
    if (child->started || child->nested) {
        Log::Error(where + "the tween has already started or is inside a sequence");
        return;
    }
    // Written as a negation so that NaN is caught as well as negative times.
    if (!(at >= 0)) {
        Log::Error(where + "start time " + std::to_string(at) + " s is not a time; using 0");
        at = 0;
    }
    child->nested = true;
    // The first child added that has a life gives the sequence its target, whatever its place on
    // the timeline.
    if (!seq->hasLife && child->hasLife) seq->Bind(child->target, child->owner, child->life);
    // upper_bound puts the new child after those with an equal start, so ties keep the order of
    // the calls.
    auto pos = std::upper_bound(seq->children.begin(), seq->children.end(), at,
                                [](double t, const TweenRecord::Child& c) { return t < c.at; });
    seq->children.insert(pos, {at, child});
    seq->lastAt = at;
    seq->duration = std::max(seq->duration, at + child->total());
}

Sequence& Sequence::Append(const Tween& tween) {
    auto seq = record_.lock();
    Place(seq ? seq->duration : 0, tween, "Append");
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    auto seq = record_.lock();
    Place(seq ? seq->lastAt : 0, tween, "Join");
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
    Place(atSeconds, tween, "Insert");
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    auto seq = active();
    if (!seq) return *this;
    if (seq->started || seq->nested) {
        Log::Error(
            "Sequence.AppendInterval: the sequence is already running or inside "
            "another sequence; build it completely first");
        return *this;
    }
    if (!(seconds >= 0)) {
        Log::Error("Sequence.AppendInterval: interval " + std::to_string(seconds) +
                   " s is not a time; ignored");
        return *this;
    }
    // Leaves lastAt alone: a Join after the interval still starts beside the last tween.
    seq->duration += seconds;
    return *this;
}

Sequence& Sequence::AppendCallback(Callback callback) {
    auto seq = active();
    if (!seq) return *this;
    // This local pointer keeps the record alive until Place stores it, as the handle holds only a
    // weak one.
    auto call = std::make_shared<TweenRecord>();
    call->onComplete = std::move(callback);
    Tween handle(call);
    Place(seq->duration, handle, "AppendCallback");
    return *this;
}
