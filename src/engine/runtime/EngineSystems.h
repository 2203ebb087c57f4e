#pragma once

#include <memory>

class BulletPhysicsWorld;
class DetourNavigationWorld;
class EventSystem;
class Scene;
class TweenManager;

// Every engine system a game scene runs with: pointer dispatch, Bullet collision queries
// and triggers, Detour navigation, tweens. Owns them; Install registers them in a scene's
// frame phases. Must outlive the scene it is installed in.
class EngineSystems {
public:
    EngineSystems();
    ~EngineSystems();
    EngineSystems(const EngineSystems&) = delete;
    EngineSystems& operator=(const EngineSystems&) = delete;

    void Install(Scene& scene);

    EventSystem& events() { return *events_; }
    BulletPhysicsWorld& physics() { return *physics_; }
    DetourNavigationWorld& navigation() { return *navigation_; }
    TweenManager& tweens() { return *tweens_; }

private:
    std::unique_ptr<EventSystem> events_;
    std::unique_ptr<BulletPhysicsWorld> physics_;
    std::unique_ptr<DetourNavigationWorld> navigation_;
    std::unique_ptr<TweenManager> tweens_;
};
