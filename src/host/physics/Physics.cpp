/*
 * Forwards each static query to the physics world of the current scene, which is looked up anew on
 * every call, so a scene change needs no reset here. WorldFor does the lookup and logs when it
 * fails; the query then returns an empty result. Arguments pass through unchanged, since the world
 * checks them.
 */
#include "host/physics/Physics.h"

#include <string>

#include "host/physics/PhysicsWorld.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"

namespace {

// Takes the query's name only for the message. It may return nullptr, so each caller must test the
// result before using it.
PhysicsWorld* WorldFor(const char* query) {
    PhysicsWorld* w = Physics::world();
    if (!w)
        Log::Error(std::string("Physics.") + query +
                   ": the current scene has no physics world; nothing found");
    return w;
}

}  // namespace

PhysicsWorld* Physics::world() {
    const Scene* s = Scene::Current();
    // Null covers both no current scene and a scene without a physics world.
    return s ? PhysicsWorld::Of(*s) : nullptr;
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 centre, float radius, std::uint32_t layerMask,
                                              bool includeTriggers) {
    PhysicsWorld* w = WorldFor("OverlapSphere");
    return w ? w->OverlapSphere(centre, radius, layerMask, includeTriggers)
             : std::vector<Collider*>{};
}

std::optional<RaycastHit> Physics::SphereCast(Vector3 origin, float radius, Vector3 direction,
                                              float maxDistance, std::uint32_t layerMask,
                                              bool includeTriggers) {
    PhysicsWorld* w = WorldFor("SphereCast");
    if (!w) return std::nullopt;
    return w->SphereCast(origin, radius, direction, maxDistance, layerMask, includeTriggers);
}

std::optional<RaycastHit> Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                           std::uint32_t layerMask, bool includeTriggers) {
    PhysicsWorld* w = WorldFor("Raycast");
    if (!w) return std::nullopt;
    return w->Raycast(origin, direction, maxDistance, layerMask, includeTriggers);
}
