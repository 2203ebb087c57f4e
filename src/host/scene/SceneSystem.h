#pragma once

// An engine service that takes part in the frame (pointer dispatch, physics, navigation,
// tweens). The scene calls Step at its phase and Clear when it is reloaded.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual void Step(float dt) = 0;
    // Everything in the scene is gone: drop what refers to it.
    virtual void Clear() {}
};
