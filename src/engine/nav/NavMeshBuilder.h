#pragma once

#include <cstddef>

#include "engine/nav/DetourPtr.h"
#include "host/nav/NavAgentKind.h"
#include "host/nav/NavMeshSource.h"

// Builds one agent kind's navigation mesh with Recast: the surfaces are voxelised, the
// obstacles carved out (with the agent radius around them), and the result cut into square
// tiles (32 units, or 64 cells if that is more) built only where there is geometry, so a sparse
// archipelago costs about what its islands cover rather than what its bounding box does.
// Edges come out up to a cell further in than the agent radius, corners cut by up to a cell.
//
// Built meshes are kept for the process (Next, Restart, a resume and the fuzzers load the same
// level again): keyed by everything the mesh is made from (the kind, the agent settings and
// every surface and obstacle, names included, compared byte for byte), a source seen before
// gets a fresh mesh made from the tiles built then, the same mesh Recast would build again,
// and the messages its build logged are logged again. The least recently used meshes go
// first once there are more than kCacheEntries or kCacheBytes of tiles.
class NavMeshBuilder {
public:
    // The mesh, or nullptr with the reason logged when the settings are unusable or nothing
    // navigable is left. A malformed surface or obstacle is logged (naming it) and left out;
    // the rest is still built.
    static NavMeshPtr Build(const NavMeshSource& source, NavAgentKind kind);

    static constexpr std::size_t kCacheEntries = 16;
    static constexpr std::size_t kCacheBytes = std::size_t{64} << 20;

    struct CacheStats {
        std::size_t hits = 0, misses = 0;  // since the process started (or the last Clear)
        std::size_t entries = 0, bytes = 0;
    };
    static CacheStats cacheStats();
    // Forgets every kept mesh (benchmarks measure a first build with it).
    static void ClearCache();
};
