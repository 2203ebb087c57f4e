/*
 * Ties each Recast and Detour object named here to a unique_ptr whose deleter is the library's
 * matching free function, so that leaving a scope early releases what was allocated.
 */
#pragma once

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <memory>

// Owners of Recast/Detour objects, freed with the library's own functions.
template <class T, void (*Free)(T*)>
struct DetourFree {
    // The free function is a template argument, so the deleter holds no state of its own.
    // unique_ptr skips its deleter for null; the test covers direct calls.
    void operator()(T* p) const {
        if (p) Free(p);
    }
};

using NavMeshPtr = std::unique_ptr<dtNavMesh, DetourFree<dtNavMesh, dtFreeNavMesh>>;
using NavQueryPtr = std::unique_ptr<dtNavMeshQuery, DetourFree<dtNavMeshQuery, dtFreeNavMeshQuery>>;
using CrowdPtr = std::unique_ptr<dtCrowd, DetourFree<dtCrowd, dtFreeCrowd>>;
using HeightfieldPtr = std::unique_ptr<rcHeightfield, DetourFree<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfieldPtr =
    std::unique_ptr<rcCompactHeightfield,
                    DetourFree<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSetPtr = std::unique_ptr<rcContourSet, DetourFree<rcContourSet, rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, DetourFree<rcPolyMesh, rcFreePolyMesh>>;
using PolyMeshDetailPtr =
    std::unique_ptr<rcPolyMeshDetail, DetourFree<rcPolyMeshDetail, rcFreePolyMeshDetail>>;
