#pragma once

#include "host/nav/NavAgentKind.h"
#include "host/nav/NavMeshSource.h"

// The geometry of a level for its two navigation meshes: walkers on the islands' ground with
// buildings carved out, ships on the sea with the islands carved out.
struct NavBuildInput {
    NavMeshSource walkers;
    NavMeshSource ships{
        .agent = {.radius = 1.5f, .height = 2.0f, .cellSize = 1.0f, .maxAgents = 32}};

    NavMeshSource& of(NavAgentKind kind) { return kind == NavAgentKind::Ship ? ships : walkers; }
    const NavMeshSource& of(NavAgentKind kind) const {
        return kind == NavAgentKind::Ship ? ships : walkers;
    }
};
