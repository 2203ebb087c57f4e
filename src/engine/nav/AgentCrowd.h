#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/nav/DetourPtr.h"
#include "host/math/Math.h"
#include "host/nav/NavAgentKind.h"
#include "host/nav/NavAgentSettings.h"

// One agent kind's navigation: its mesh, a query object over it and the crowd of agents that
// move on it. Made whole by Create or not at all.
class AgentCrowd {
public:
    struct Point {
        dtPolyRef ref = 0;
        Vector3 position{0, 0, 0};
    };

    // nullptr, with the reason logged, when Detour cannot set up the query or the crowd.
    static std::unique_ptr<AgentCrowd> Create(NavMeshPtr mesh, const NavAgentSettings& settings,
                                              NavAgentKind kind);

    dtNavMesh& mesh() const { return *mesh_; }
    dtNavMeshQuery& query() const { return *query_; }
    dtCrowd& crowd() const { return *crowd_; }
    const dtQueryFilter& filter() const { return filter_; }
    const NavAgentSettings& settings() const { return settings_; }
    NavAgentKind kind() const { return kind_; }
    int polygonCount() const { return polygons_; }
    // Agents the crowd holds at most now; it starts small (at most the settings' maxAgents)
    // and grows.
    int capacity() const { return capacity_; }

    // Moves every agent into a crowd of `capacity` (more than now), each under its own index
    // and with its path, velocity and request as they were. False, the crowd unchanged and
    // the reason logged, when Detour cannot set one up.
    bool Grow(int capacity);

    // The mesh point nearest `p` within the box of `halfExtents` around it, or nothing.
    std::optional<Point> Nearest(Vector3 p, Vector3 halfExtents) const;
    // The point of polygon `ref` straight below or above `p`, when `p` is over it and within
    // the mesh's climb height of it: then it is also what Nearest finds for `p` (on a mesh
    // without overlapping floors), at a fraction of the cost.
    std::optional<Point> OnPolygon(dtPolyRef ref, Vector3 p) const;
    // The straight-path corners from `from` to `to` (both on the mesh), or the walk to the
    // reachable point nearest `to`; empty when Detour finds nothing.
    std::vector<Vector3> Path(const Point& from, const Point& to) const;

private:
    AgentCrowd() = default;
    CrowdPtr NewCrowd(int capacity, const std::string& prefix) const;

    NavMeshPtr mesh_;
    NavQueryPtr query_;
    CrowdPtr crowd_;
    dtQueryFilter filter_;
    NavAgentSettings settings_;
    NavAgentKind kind_ = NavAgentKind::Walker;
    int polygons_ = 0;
    int capacity_ = 0;
    float maxRadius_ = 0;
};
