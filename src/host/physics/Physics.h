#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/math/Math.h"
#include "host/physics/RaycastHit.h"
#include "host/scene/LayerMask.h"

class Collider;
class PhysicsWorld;

// Collision queries as logic sees them: static calls that reach the PhysicsWorld of the
// current scene (PhysicsWorld.h says what each query means and how bad arguments are taken).
// Without a world a call logs an error and finds nothing.
//
// Queries see every collider where the last physics phase (or its joining) put it: an object
// moved during Update is found at its new place from the next frame's physics phase on.
class Physics {
public:
    // Colliders touching the ball, in creation order (deterministic).
    static std::vector<Collider*> OverlapSphere(Vector3 centre, float radius,
                                                std::uint32_t layerMask = LayerMask::Everything,
                                                bool includeTriggers = true);
    // The nearest collider a ball swept along `direction` touches within maxDistance units.
    static std::optional<RaycastHit> SphereCast(Vector3 origin, float radius, Vector3 direction,
                                                float maxDistance,
                                                std::uint32_t layerMask = LayerMask::Everything,
                                                bool includeTriggers = true);
    static std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                             std::uint32_t layerMask = LayerMask::Everything,
                                             bool includeTriggers = true);

    // The current scene's world, or nullptr.
    static PhysicsWorld* world();
};
