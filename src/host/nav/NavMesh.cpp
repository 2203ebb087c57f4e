/*
 * Static front to the navigation world: it is looked up on each call and never stored here, so a
 * change of the current world takes effect at the next query.
 */
#include "host/nav/NavMesh.h"

#include "host/nav/NavigationWorld.h"
#include "host/services/Log.h"

std::optional<Vector3> NavMesh::SamplePosition(Vector3 point, float maxDistance,
                                               NavAgentKind kind) {
    NavigationWorld* w = world();
    if (!w) {
        Log::Error(
            "NavMesh.SamplePosition: the current scene has no navigation world; nothing found");
        return std::nullopt;
    }
    return w->SamplePosition(point, maxDistance, kind);
}

NavigationWorld* NavMesh::world() { return NavigationWorld::Current(); }
