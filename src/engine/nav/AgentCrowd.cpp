#include "engine/nav/AgentCrowd.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

#include "host/services/Log.h"

namespace {

constexpr int kQueryNodes = 2048;
// Detour walks every place of a crowd each update, used or not: a crowd starts this small
// and doubles as it fills, a level's settings telling how many it steers in full.
constexpr int kFirstCapacity = 64;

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
    // The crowd's grid and placement reach scale with this; agents may be a little wider.
    c->maxRadius_ = std::max(settings.radius, 0.5f) * 2.0f;
    c->capacity_ = std::min(settings.maxAgents, kFirstCapacity);
    c->crowd_ = c->NewCrowd(c->capacity_, prefix);
    if (!c->crowd_) return nullptr;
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

CrowdPtr AgentCrowd::NewCrowd(int capacity, const std::string& prefix) const {
    CrowdPtr crowd(dtAllocCrowd());
    if (!crowd || !crowd->init(capacity, maxRadius_, mesh_.get())) {
        Log::Error(prefix + "Detour could not set up a crowd of " + std::to_string(capacity) +
                   " agents");
        return nullptr;
    }
    return crowd;
}

bool AgentCrowd::Grow(int capacity) {
    if (capacity <= capacity_) return false;
    CrowdPtr bigger =
        NewCrowd(capacity, std::string("Navigation (") + NavAgentKindName(kind_) + " mesh): ");
    if (!bigger) return false;
    for (int i = 0; i < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS; ++i)
        bigger->setObstacleAvoidanceParams(i, crowd_->getObstacleAvoidanceParams(i));
    // Added in index order, each agent gets the index it had; free places are held by
    // stand-ins until every agent is in.
    std::vector<int> standIns;
    for (int i = 0; i < crowd_->getAgentCount(); ++i) {
        const dtCrowdAgent& from = *crowd_->getAgent(i);
        const int index = bigger->addAgent(from.npos, &from.params);
        if (index != i) {
            Log::Error("Navigation (" + std::string(NavAgentKindName(kind_)) +
                       " mesh): Detour did not keep the agents' order in a bigger crowd");
            return false;
        }
        if (!from.active) {
            standIns.push_back(index);
            continue;
        }
        dtCrowdAgent& to = *bigger->getEditableAgent(index);
        to.state = from.state;
        to.partial = from.partial;
        to.corridor.reset(from.corridor.getFirstPoly(), from.corridor.getPos());
        to.corridor.setCorridor(from.corridor.getTarget(), from.corridor.getPath(),
                                from.corridor.getPathCount());
        // The walls around it as last gathered: gathered again from where it stands now
        // they could differ. Detour gives the boundary no copy, but it is arrays of numbers.
        std::memcpy(static_cast<void*>(&to.boundary), &from.boundary, sizeof from.boundary);
        std::copy(std::begin(from.neis), std::end(from.neis), to.neis);
        to.nneis = from.nneis;
        to.topologyOptTime = from.topologyOptTime;
        to.desiredSpeed = from.desiredSpeed;
        dtVcopy(to.npos, from.npos);
        dtVcopy(to.dvel, from.dvel);
        dtVcopy(to.nvel, from.nvel);
        dtVcopy(to.vel, from.vel);
        std::copy(std::begin(from.cornerVerts), std::end(from.cornerVerts), to.cornerVerts);
        std::copy(std::begin(from.cornerFlags), std::end(from.cornerFlags), to.cornerFlags);
        std::copy(std::begin(from.cornerPolys), std::end(from.cornerPolys), to.cornerPolys);
        to.ncorners = from.ncorners;
        to.targetState = from.targetState;
        to.targetRef = from.targetRef;
        dtVcopy(to.targetPos, from.targetPos);
        to.targetReplan = from.targetReplan;
        to.targetReplanTime = from.targetReplanTime;
        // A path being planned was the old crowd's: queue the same request again, keeping
        // the partial path walked meanwhile.
        if (from.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH)
            to.targetState = DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE;
    }
    for (int index : standIns) bigger->removeAgent(index);
    crowd_ = std::move(bigger);
    capacity_ = capacity;
    return true;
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

// Nearest's own test: Detour's nearest-polygon search takes a polygon the point is over and
// within climb height of as no distance away, the best there is.
std::optional<AgentCrowd::Point> AgentCrowd::OnPolygon(dtPolyRef ref, Vector3 p) const {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (ref == 0 || dtStatusFailed(mesh_->getTileAndPolyByRef(ref, &tile, &poly)) ||
        (poly->flags & filter_.getIncludeFlags()) == 0 ||
        (poly->flags & filter_.getExcludeFlags()) != 0)
        return std::nullopt;
    const float at[3] = {p.x, p.y, p.z};
    float closest[3];
    bool over = false;
    if (dtStatusFailed(query_->closestPointOnPoly(ref, at, closest, &over)) || !over ||
        std::fabs(at[1] - closest[1]) > tile->header->walkableClimb)
        return std::nullopt;
    return Point{ref, Vector3{closest[0], closest[1], closest[2]}};
}
