#pragma once

#include <optional>

#include "host/math/Math.h"
#include "host/nav/NavAgentKind.h"

class NavigationWorld;

// Navigation-mesh queries as logic sees them: static calls that reach the NavigationWorld of
// the current scene. Without a world a call logs an error and finds nothing; without a mesh of
// the asked kind it finds nothing too, and the first such call after a build logs an error.
class NavMesh {
public:
    // The nearest navigable point within maxDistance units of `point` (a ball), or nothing.
    static std::optional<Vector3> SamplePosition(Vector3 point, float maxDistance,
                                                 NavAgentKind kind = NavAgentKind::Walker);

    // The current scene's world, or nullptr.
    static NavigationWorld* world();
};
