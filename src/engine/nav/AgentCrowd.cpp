#include "engine/nav/AgentCrowd.h"

#include <algorithm>
#include <string>

#include "host/services/Log.h"

namespace {

constexpr int kQueryNodes = 2048;

int CountPolygons(const dtNavMesh& mesh) {
    int n = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (tile && tile->header) n += tile->header->polyCount;
    }
    return n;
}

}  // namespace

std::unique_ptr<AgentCrowd> AgentCrowd::Create(NavMeshPtr mesh, const NavAgentSettings& settings,
                                               NavAgentKind kind) {
    const std::string prefix = std::string("Navigation (") + NavAgentKindName(kind) + " mesh): ";
    std::unique_ptr<AgentCrowd> c(new AgentCrowd());
    c->kind_ = kind;
    c->settings_ = settings;
    c->mesh_ = std::move(mesh);
    c->query_.reset(dtAllocNavMeshQuery());
    if (!c->query_ || dtStatusFailed(c->query_->init(c->mesh_.get(), kQueryNodes))) {
        Log::Error(prefix + "Detour could not set up a query over the mesh");
        return nullptr;
    }
    c->crowd_.reset(dtAllocCrowd());
    // The crowd's grid and placement reach scale with this; agents may be a little wider.
    const float maxRadius = std::max(settings.radius, 0.5f) * 2.0f;
    if (!c->crowd_ || !c->crowd_->init(settings.maxAgents, maxRadius, c->mesh_.get())) {
        Log::Error(prefix + "Detour could not set up a crowd of " +
                   std::to_string(settings.maxAgents) + " agents");
        return nullptr;
    }
    // The cheapest avoidance pattern: a crowd of a few hundred keeps inside a frame budget.
    dtObstacleAvoidanceParams avoid = *c->crowd_->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 1;
    c->crowd_->setObstacleAvoidanceParams(0, &avoid);
    c->polygons_ = CountPolygons(*c->mesh_);
    return c;
}

std::vector<Vector3> AgentCrowd::Path(const Point& from, const Point& to) const {
    constexpr int kMaxPolys = 256;
    dtPolyRef polys[kMaxPolys];
    int polyCount = 0;
    const float start[3] = {from.position.x, from.position.y, from.position.z};
    const float end[3] = {to.position.x, to.position.y, to.position.z};
    if (dtStatusFailed(query_->findPath(from.ref, to.ref, start, end, &filter_, polys, &polyCount,
                                        kMaxPolys)) ||
        polyCount == 0)
        return {};
    // A partial path ends short of the goal: aim the corners at its last polygon's point.
    float goal[3] = {end[0], end[1], end[2]};
    if (polys[polyCount - 1] != to.ref)
        query_->closestPointOnPoly(polys[polyCount - 1], end, goal, nullptr);
    float corners[kMaxPolys * 3];
    int cornerCount = 0;
    if (dtStatusFailed(query_->findStraightPath(start, goal, polys, polyCount, corners, nullptr,
                                                nullptr, &cornerCount, kMaxPolys)))
        return {};
    std::vector<Vector3> out;
    out.reserve(static_cast<std::size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i)
        out.push_back({corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]});
    return out;
}

std::optional<AgentCrowd::Point> AgentCrowd::Nearest(Vector3 p, Vector3 halfExtents) const {
    const float centre[3] = {p.x, p.y, p.z};
    const float extents[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    Point out;
    float nearest[3] = {0, 0, 0};
    if (dtStatusFailed(query_->findNearestPoly(centre, extents, &filter_, &out.ref, nearest)) ||
        out.ref == 0)
        return std::nullopt;
    out.position = Vector3{nearest[0], nearest[1], nearest[2]};
    return out;
}
