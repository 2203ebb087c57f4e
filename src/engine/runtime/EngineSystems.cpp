#include "engine/runtime/EngineSystems.h"

#include "engine/nav/DetourNavigationWorld.h"
#include "engine/physics/BulletPhysicsWorld.h"
#include "host/scene/Scene.h"
#include "host/tween/TweenManager.h"
#include "host/ui/EventSystem.h"

EngineSystems::EngineSystems()
    : events_(std::make_unique<EventSystem>()),
      physics_(std::make_unique<BulletPhysicsWorld>()),
      navigation_(std::make_unique<DetourNavigationWorld>()),
      tweens_(std::make_unique<TweenManager>()) {}

// The scene is gone or no longer uses them by the time this runs (see Install).
EngineSystems::~EngineSystems() = default;

void EngineSystems::Install(Scene& scene) {
    scene.SetSystem(Scene::Phase::Pointer, events_.get());
    scene.SetSystem(Scene::Phase::Physics, physics_.get());
    scene.SetSystem(Scene::Phase::Navigation, navigation_.get());
    scene.SetSystem(Scene::Phase::Tweens, tweens_.get());
}
