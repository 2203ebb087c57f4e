#pragma once

#include <string>

#include "host/math/Math.h"
#include "host/scene/GameObject.h"
#include "support/TestWorld.h"

class AnimationController;

// The regenerating props' ground: a flat square on the "Ground" layer (a mesh collider with
// its top at y = 0, centred on the origin) and a walkers' navigation mesh built from the same
// triangles, on the real engine. Props are added by the test after construction; they wake
// as they are added and start on the first Step.
class PropScene : public TestWorld {
public:
    static constexpr int kGroundLayer = 8;
    static constexpr int kRockLayer = 9;  // named "Rock": solid, but not ground
    static constexpr float kGroundSize = 30;

    explicit PropScene(float groundSize = kGroundSize);
    ~PropScene();

    // An object at `position` with a component T, and an animation controller declaring the
    // props' parameters ("React", "Death", "Return" triggers, the "Walk" bool) when
    // `animated`.
    template <class T>
    T& Add(const std::string& name, Vector3 position = {0, 0, 0}, bool animated = true) {
        GameObject& o = scene.CreateObject(name);
        o.transform().localPosition = position;
        if (animated) DeclarePropParameters(o);
        return o.AddComponent<T>();
    }
    // A navigation agent on an object made by Add, stopping within `stoppingDistance`.
    static void AddAgent(GameObject& o, float speed = 3.5f, float stoppingDistance = 0.1f);
    static AnimationController* Animator(const GameObject& o);

    GameObject* ground = nullptr;

private:
    static void DeclarePropParameters(GameObject& o);
    std::string oldGroundName_;
    std::string oldRockName_;
};
