#pragma once

#include <optional>

#include "host/math/Math.h"
#include "host/nav/NavAgentKind.h"

class NavigationWorld;

// Navigation-mesh queries as logic sees them: static calls that reach the NavigationWorld of
// the current scene. Without a world, or without a mesh of the asked kind, a call logs an
// error and finds nothing.
class NavMesh {
public:
    // The nearest navigable point within maxDistance units of `point` (a ball), or nothing.
    static std::optional<Vector3> SamplePosition(Vector3 point, float maxDistance,
                                                 NavAgentKind kind = NavAgentKind::Walker);

    // The current scene's world, or nullptr.
    static NavigationWorld* world();
};
