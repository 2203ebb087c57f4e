/*
 * Checks query arguments once, so that backends implement only the two virtual Query methods and
 * receive clean values. SphereCast and Raycast share Cast, which also normalises the direction and
 * bounds an infinite reach. A bad argument is logged and gives an empty result. The static helpers
 * at the end let a backend reach a collider's private slot and world link.
 */
#include "host/physics/PhysicsWorld.h"

#include <cmath>
#include <sstream>
#include <string>

#include "host/physics/Collider.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"

namespace {

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string Text(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

std::string Text(Vector3 v) { return "(" + Text(v.x) + ", " + Text(v.y) + ", " + Text(v.z) + ")"; }

// Logs the first bad argument of a query; true when they are all fine.
bool CheckBall(const char* query, Vector3 centre, float radius) {
    if (!Finite(centre)) {
        Log::Error(std::string("Physics.") + query + ": the position " + Text(centre) +
                   " is not finite; nothing found");
        return false;
    }
    // The negated comparison also catches NaN. Zero is allowed because a ray is cast as a ball of
    // radius 0.
    if (!(radius >= 0) || !std::isfinite(radius)) {
        Log::Error(std::string("Physics.") + query + ": radius " + Text(radius) +
                   " is negative or not a number; nothing found");
        return false;
    }
    return true;
}

}  // namespace

PhysicsWorld* PhysicsWorld::Of(const Scene& scene) {
    return dynamic_cast<PhysicsWorld*>(scene.system(Scene::Phase::Physics));
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 centre, float radius,
                                                   std::uint32_t layerMask, bool includeTriggers) {
    if (!CheckBall("OverlapSphere", centre, radius)) return {};
    // An empty mask matches no layer, so the backend is not asked. It is tested after the ball, so
    // bad arguments are still logged.
    if (layerMask == 0) return {};
    return QueryOverlapSphere(centre, radius, layerMask, includeTriggers);
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction,
                                                   float maxDistance, std::uint32_t layerMask,
                                                   bool includeTriggers) {
    return Cast("SphereCast", origin, radius, direction, maxDistance, layerMask, includeTriggers);
}

std::optional<RaycastHit> PhysicsWorld::Cast(const char* query, Vector3 origin, float radius,
                                             Vector3 direction, float maxDistance,
                                             std::uint32_t layerMask, bool includeTriggers) {
    if (!CheckBall(query, origin, radius)) return std::nullopt;
    // A direction that is not finite counts as length 0, so the test below refuses it along with
    // the zero vector. That test also refuses a length that overflows to infinity.
    const float length = Finite(direction) ? Math::Magnitude(direction) : 0.0f;
    if (!(length > 0) || !std::isfinite(length)) {
        Log::Error(std::string("Physics.") + query + ": direction " + Text(direction) +
                   " has no length; nothing hit");
        return std::nullopt;
    }
    // Must come before the finite check, which would refuse infinity. Only positive infinity is
    // replaced: a finite 200000 stays as it is, above kFarAway.
    if (std::isinf(maxDistance) && maxDistance > 0) maxDistance = kFarAway;
    if (!(maxDistance >= 0) || !std::isfinite(maxDistance)) {
        Log::Error(std::string("Physics.") + query + ": maxDistance " + Text(maxDistance) +
                   " is negative or not a number; nothing hit");
        return std::nullopt;
    }
    // Valid arguments that can hit nothing: answered without a log entry, and the backend is
    // promised a distance above 0.
    if (maxDistance == 0 || layerMask == 0) return std::nullopt;
    // Dividing by the length keeps maxDistance in units: (0, 0, 5) becomes (0, 0, 1), and the
    // reach does not grow fivefold.
    return QuerySphereCast(origin, radius, direction / length, maxDistance, layerMask,
                           includeTriggers);
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Vector3 origin, Vector3 direction,
                                                float maxDistance, std::uint32_t layerMask,
                                                bool includeTriggers) {
    // Passes its own name so that messages say Raycast, not SphereCast.
    return Cast("Raycast", origin, 0.0f, direction, maxDistance, layerMask, includeTriggers);
}

std::uint32_t PhysicsWorld::SlotOf(const Collider& c) { return c.worldSlot_; }
void PhysicsWorld::SetSlot(Collider& c, std::uint32_t slot) { c.worldSlot_ = slot; }
// With the link null, the collider's later OnDisable and destructor skip Unregister and so never
// call a world that is gone.
void PhysicsWorld::Detach(Collider& c) { c.world_ = nullptr; }
