/*
 * Holds the list of top-level tweens, advances them on each step and kills them by target, by
 * object or all together. Callbacks may add or kill tweens in the middle of a pass, so Step and
 * KillWhere index up to a size taken at the start, and busy_ holds back erasing until the
 * outermost pass ends. Until then, records that are done or nested stay in the list and are
 * skipped.
 */
#include "host/tween/TweenManager.h"

#include <algorithm>

#include "host/scene/Scene.h"
#include "host/tween/TweenRecord.h"

TweenManager* TweenManager::Current() {
    Scene* scene = Scene::Current();
    // The cast also gives null when the system in this phase is of another type.
    return scene ? dynamic_cast<TweenManager*>(scene->system(Scene::Phase::Tweens)) : nullptr;
}

void TweenManager::Step(float dt) {
    // A counter rather than a flag: a callback may reach KillWhere, whose own Sweep must not erase
    // while this loop still indexes the list.
    ++busy_;
    const std::size_t n = tweens_.size();  // tweens made during the pass start next frame
    for (std::size_t i = 0; i < n; ++i) {
        // The vector may grow under the callbacks; the record itself stays put.
        TweenRecord* r = tweens_[i].get();
        if (r->done || r->nested) continue;
        r->GoTo(r->time + dt);
    }
    --busy_;
    Sweep();
}

void TweenManager::Clear() {
    for (const auto& r : tweens_) r->Kill();
    Sweep();
}

void TweenManager::Add(std::shared_ptr<TweenRecord> record) {
    tweens_.push_back(std::move(record));
}

int TweenManager::KillWhere(const std::function<bool(const TweenRecord&)>& match, bool complete) {
    ++busy_;
    int killed = 0;
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        TweenRecord* r = tweens_[i].get();
        if (r->done || r->nested || !match(*r)) continue;
        // Not counted in the result, and not completed even when complete is set, since the target
        // no longer exists.
        if (r->TargetGone()) {  // dropped, as it would be on the next step
            r->Kill();
            continue;
        }
        ++killed;
        if (complete)
            r->Complete();
        else
            r->Kill();
    }
    --busy_;
    Sweep();
    return killed;
}

int TweenManager::Kill(const void* target, bool complete) {
    return KillWhere([target](const TweenRecord& r) { return r.Targets(target); }, complete);
}

int TweenManager::Kill(const GameObject& object, bool complete) {
    return KillWhere([&object](const TweenRecord& r) { return r.OwnedBy(&object); }, complete);
}

int TweenManager::KillAll(bool complete) {
    return KillWhere([](const TweenRecord&) { return true; }, complete);
}

int TweenManager::activeCount() const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& r) {
        return !r->done && !r->nested && !r->TargetGone();
    }));
}

bool TweenManager::IsTweening(const void* target) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [target](const auto& r) {
        return !r->done && !r->nested && !r->TargetGone() && r->Targets(target);
    });
}

void TweenManager::Sweep() {
    if (busy_ > 0) return;
    // Nested records leave the list because their sequence holds and runs them from then on.
    std::erase_if(tweens_, [](const auto& r) { return r->done || r->nested; });
}
