#pragma once

#include "engine/nav/DetourPtr.h"
#include "host/nav/NavAgentKind.h"
#include "host/nav/NavMeshSource.h"

// Builds one agent kind's navigation mesh with Recast: the surfaces are voxelised, the
// obstacles carved out (with the agent radius around them), and the result cut into square
// tiles (32 units, or 64 cells if that is more) built only where there is geometry, so a sparse
// archipelago costs about what its islands cover rather than what its bounding box does.
// Edges come out up to a cell further in than the agent radius, corners cut by up to a cell.
class NavMeshBuilder {
public:
    // The mesh, or nullptr with the reason logged when the settings are unusable or nothing
    // navigable is left. A malformed surface or obstacle is logged (naming it) and left out;
    // the rest is still built.
    static NavMeshPtr Build(const NavMeshSource& source, NavAgentKind kind);
};
