#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/math/Math.h"
#include "host/physics/RaycastHit.h"
#include "host/scene/SceneSystem.h"

class Collider;
class Scene;

// The collision world of a scene: the colliders that take part, the queries over them and the
// trigger contacts, advanced at the scene's Physics phase. The engine provides it; a scene (or
// a test) registers it before loading: scene.SetSystem(Scene::Phase::Physics, &world), and it
// must outlive that registration (declare it before the scene). Logic reaches it only through
// the Physics facade, colliders join and leave it themselves.
//
// The public queries check their arguments here, once for every backend: a bad argument is
// logged (naming the query and the argument) and answers "nothing". Results come in collider
// creation order (overlaps) or nearest first with ties to the earlier collider (casts), never
// in address or hash order.
class PhysicsWorld : public SceneSystem {
public:
    // The world registered in that scene's Physics phase, or nullptr.
    static PhysicsWorld* Of(const Scene& scene);

    // Colliders whose shape touches the ball (radius >= 0, units), in creation order.
    // layerMask: one bit per layer (LayerMask::Bit); includeTriggers = false leaves trigger
    // volumes out.
    std::vector<Collider*> OverlapSphere(Vector3 centre, float radius, std::uint32_t layerMask,
                                         bool includeTriggers);
    // Sweeps a ball of `radius` (>= 0) from `origin` along `direction` (any length but zero)
    // for at most `maxDistance` units (> 0; infinity means kFarAway) and returns the first
    // collider it touches. A collider the ball already overlaps at `origin` may be reported
    // at distance 0 or not at all.
    std::optional<RaycastHit> SphereCast(Vector3 origin, float radius, Vector3 direction,
                                         float maxDistance, std::uint32_t layerMask,
                                         bool includeTriggers);
    // A sphere cast of radius 0.
    std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                      std::uint32_t layerMask, bool includeTriggers);

    // Colliders taking part right now (joined, with a usable shape and pose).
    virtual std::size_t colliderCount() const = 0;

    // How far an unlimited cast reaches, in units: well past any level.
    static constexpr float kFarAway = 100000.0f;

protected:
    // Arguments are checked; direction is unit length, maxDistance finite and > 0.
    virtual std::vector<Collider*> QueryOverlapSphere(Vector3 centre, float radius,
                                                      std::uint32_t layerMask,
                                                      bool includeTriggers) = 0;
    virtual std::optional<RaycastHit> QuerySphereCast(Vector3 origin, float radius,
                                                      Vector3 direction, float maxDistance,
                                                      std::uint32_t layerMask,
                                                      bool includeTriggers) = 0;

    // A live collider joins (OnEnable) / leaves (OnDisable, or its destructor with notify =
    // false). On leaving, its contacts end and, when notify is set, the other side of each
    // gets OnTriggerExit at once, while the leaving collider still exists.
    virtual void Register(Collider& c) = 0;
    virtual void Unregister(Collider& c, bool notify) = 0;

    // For backends: a per-collider slot of their own, and cutting the link when the world
    // goes away before its colliders (Clear, destructor).
    static std::uint32_t SlotOf(const Collider& c);
    static void SetSlot(Collider& c, std::uint32_t slot);
    static void Detach(Collider& c);

private:
    friend class Collider;
    std::optional<RaycastHit> Cast(const char* query, Vector3 origin, float radius,
                                   Vector3 direction, float maxDistance, std::uint32_t layerMask,
                                   bool includeTriggers);
};
