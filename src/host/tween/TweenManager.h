#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "host/scene/SceneSystem.h"

class GameObject;
class TweenRecord;

// Runs every tween of a scene. The engine (or a test) registers it in the scene's Tweens
// phase: scene.SetSystem(Scene::Phase::Tweens, &manager). It must outlive that registration
// (declare it before the scene). Logic does not talk to it: Tweens:: reaches the manager of
// the current scene.
//
// Tweens advance in the order they were made. A tween made during the pass (from a callback)
// waits for the next frame; tweens killed during the pass are skipped and dropped at its
// end, so callbacks may start and kill tweens, their own included.
class TweenManager : public SceneSystem {
public:
    TweenManager() = default;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The manager registered with the current scene, or nullptr.
    static TweenManager* Current();

    // Advances every tween by dt seconds.
    void Step(float dt) override;
    // Scene reload: every tween is dropped without completing.
    void Clear() override;

    // Takes a new top-level tween.
    void Add(std::shared_ptr<TweenRecord> record);

    // Kills the tweens of a target (a transform, a widget: compared by address, never read),
    // or of every target on `object`, or all of them. complete = true puts each at its end
    // state and runs its callbacks once. Sequences that tween the target are killed whole.
    // Returns how many top-level tweens were killed.
    int Kill(const void* target, bool complete);
    int Kill(const GameObject& object, bool complete);
    int KillAll(bool complete);

    // Active top-level tweens (a sequence counts once).
    int activeCount() const;
    bool IsTweening(const void* target) const;

private:
    int KillWhere(const std::function<bool(const TweenRecord&)>& match, bool complete);
    void Sweep();

    std::vector<std::shared_ptr<TweenRecord>> tweens_;  // in creation order
    int busy_ = 0;  // inside Step or a kill pass: records stay in place until it ends
};
