#include "engine/nav/DetourNavigationWorld.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

#include "engine/nav/AgentCrowd.h"
#include "engine/nav/NavMeshBuilder.h"
#include "host/nav/NavMeshAgent.h"
#include "host/render/Camera.h"
#include "host/scene/GameObject.h"
#include "host/services/Log.h"

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Within this of the end of its path an agent is there: the crowd's braking only approaches
// the end, so the last few centimetres are closed by placing it on the end exactly.
constexpr float kArrive = 0.1f;
// A destination that moved at most this far (units) is followed by sliding the path's end
// instead of planning anew (a leader walking on).
constexpr float kRetargetReach = 2.0f;
// Below this speed (units per second) the body is not turned.
constexpr float kTurnSpeed = 0.1f;
constexpr int kMaxStraightPath = 32;

std::string Text(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

std::string Text(Vector3 v) { return "(" + Text(v.x) + ", " + Text(v.y) + ", " + Text(v.z) + ")"; }

Vector3 V(const float* p) { return Vector3{p[0], p[1], p[2]}; }

bool Moved(Vector3 a, Vector3 b) { return Math::SqrMagnitude(a - b) > 1e-8f; }

// The mesh point nearest `point` within maxDistance units of it: a ball, where Detour's
// search is a box.
std::optional<AgentCrowd::Point> NearestWithin(const AgentCrowd& crowd, Vector3 point,
                                               float maxDistance) {
    const float e = std::max(maxDistance, 1e-3f);
    auto near = crowd.Nearest(point, Vector3{e, e, e});
    if (!near || glm::distance(near->position, point) > maxDistance + 1e-4f) return std::nullopt;
    return near;
}

bool Pending(int targetState) {
    return targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Walking a planned path: also while the crowd plans it again in the background (it does that
// for paths that end short of their target), since the agent keeps walking the old one.
bool Planned(const dtCrowdAgent& ag) {
    return ag.targetState == DT_CROWDAGENT_TARGET_VALID ||
           (ag.targetReplan && Pending(ag.targetState));
}

void Halt(dtCrowdAgent& ag) {
    dtVset(ag.vel, 0, 0, 0);
    dtVset(ag.nvel, 0, 0, 0);
    dtVset(ag.dvel, 0, 0, 0);
}

float Usable(float v, float fallback) { return std::isfinite(v) && v >= 0 ? v : fallback; }

dtCrowdAgentParams CrowdParameters(const DetourNavigationWorld::Values& v,
                                   const NavAgentSettings& mesh) {
    dtCrowdAgentParams p{};
    p.radius = v.radius;
    p.height = mesh.height;
    p.maxAcceleration = v.acceleration;
    // A halted agent keeps its path and plans as usual; it just does not go anywhere.
    p.maxSpeed = v.stopped ? 0.0f : v.speed;
    p.collisionQueryRange = v.radius * 8.0f;
    p.pathOptimizationRange = v.radius * 30.0f;
    p.updateFlags = v.coarse ? DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION
                             : DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS |
                                   DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
    // Velocity sampling divides by the top speed: only agents that can move avoid others. It
    // also keeps a body's radius off the mesh's edges, which the mesh has kept already: near
    // the end of its path an agent goes without it, or it would stop short of a destination
    // on an edge (a shore, a doorstep).
    if (p.maxSpeed > 0 && !v.nearGoal && !v.coarse) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    p.separationWeight = 2.0f;
    return p;
}

}  // namespace

struct DetourNavigationWorld::Slot {
    NavMeshAgent* agent = nullptr;
    // Placement.
    int index = -1;                            // in the crowd of `kind`; -1 while not on a mesh
    NavAgentKind kind = NavAgentKind::Walker;  // where it stands, or was last tried
    Vector3 seen{0, 0, 0};    // its object's world position after our last write or try
    Vector3 navPos{0, 0, 0};  // where the crowd had it after the last step
    bool needsWrite = false;  // placed but not yet written into the transform
    bool placeReported = false;
    bool valuesReported = false;
    // Crowd parameters last given, to notice changes of the agent's fields.
    float speed = -1, acceleration = -1, radius = -1;
    bool stopped = false;
    bool nearGoal = false;
    bool coarse = false;
    bool still = false;  // left out of the crowd's update this step (Detour skips such states)
    bool far = false;    // walking beyond kFarReach this step: steered a few steps at a time
    // Destination.
    bool hasDestination = false;
    Vector3 destination{0, 0, 0};  // on the mesh
    dtPolyRef destinationRef = 0;
    bool dirty = false;    // set, not yet handed to the crowd
    bool arrived = false;  // stopped for it; `arrivedAt` is the end of the path it walked
    Vector3 arrivedAt{0, 0, 0};
    bool failureReported = false;
    // The last point asked for as a destination and the mesh point found for it: walkers are
    // told the same point frame after frame, and the search is a large part of their cost.
    // Good only for `nearCrowd`, which no rebuild leaves standing.
    const AgentCrowd* nearCrowd = nullptr;
    Vector3 nearAsked{0, 0, 0};
    std::optional<AgentCrowd::Point> near;
    // Remaining distance, worked out at most once per step.
    mutable std::uint64_t remainingStep = std::numeric_limits<std::uint64_t>::max();
    mutable float remaining = 0;
};

DetourNavigationWorld::DetourNavigationWorld() = default;

DetourNavigationWorld::~DetourNavigationWorld() { DetachAll(); }

void DetourNavigationWorld::DetachAll() {
    for (std::uint32_t id : order_) Detach(*slots_[id]->agent);
    order_.clear();
    slots_.clear();
    freeSlots_.clear();
}

void DetourNavigationWorld::Clear() {
    DetachAll();
    for (auto& c : crowds_) c.reset();
    for (auto& s : stirred_) s.clear();
    placed_.fill(0);
    reportedNoMesh_.fill(false);
}

// ---- meshes -----------------------------------------------------------------------------

bool DetourNavigationWorld::Build(const NavBuildInput& input) {
    for (std::uint32_t id : order_) {
        Slot& s = *slots_[id];
        s.index = -1;  // the crowds go with their meshes
        s.nearCrowd = nullptr;
        s.still = false;
    }
    for (auto& c : crowds_) c.reset();
    for (auto& s : stirred_) s.clear();
    placed_.fill(0);
    reportedNoMesh_.fill(false);

    bool ok = true;
    for (int k = 0; k < kNavAgentKindCount; ++k) {
        const auto kind = static_cast<NavAgentKind>(k);
        const NavMeshSource& source = input.of(kind);
        if (source.surfaces.empty()) continue;
        NavMeshPtr mesh = NavMeshBuilder::Build(source, kind);
        if (!mesh) {
            ok = false;
            continue;
        }
        crowds_[static_cast<std::size_t>(k)] =
            AgentCrowd::Create(std::move(mesh), source.agent, kind);
        if (!crowds_[static_cast<std::size_t>(k)]) ok = false;
    }

    // Agents already here stand anew on the new meshes, keeping their destinations where the
    // new mesh still has them.
    for (std::uint32_t id : order_) {
        Slot& s = *slots_[id];
        s.placeReported = false;
        Place(s, s.agent->transform().position());
        if (!s.hasDestination) continue;
        AgentCrowd* crowd = CrowdOf(s);
        const Vector3 reach{kDestinationReach, kDestinationReach, kDestinationReach};
        auto near = s.index >= 0 && crowd ? crowd->Nearest(s.destination, reach) : std::nullopt;
        if (!near) {
            if (s.index >= 0)
                Log::Warning("NavMeshAgent on '" + s.agent->gameObject().name +
                             "': its destination " + Text(s.destination) +
                             " is not on the rebuilt navigation mesh; it was dropped");
            s.hasDestination = false;
            s.dirty = false;
            continue;
        }
        s.destination = near->position;
        s.destinationRef = near->ref;
        s.dirty = true;
        s.arrived = false;
    }
    return ok;
}

std::size_t DetourNavigationWorld::meshesReused() { return NavMeshBuilder::cacheStats().hits; }
std::size_t DetourNavigationWorld::meshesBuilt() { return NavMeshBuilder::cacheStats().misses; }
void DetourNavigationWorld::ForgetBuiltMeshes() { NavMeshBuilder::ClearCache(); }
std::size_t DetourNavigationWorld::keptMeshLimit() { return NavMeshBuilder::kCacheEntries; }

bool DetourNavigationWorld::hasMesh(NavAgentKind kind) const {
    return crowds_[static_cast<std::size_t>(kind)] != nullptr;
}

int DetourNavigationWorld::polygonCount(NavAgentKind kind) const {
    const auto& c = crowds_[static_cast<std::size_t>(kind)];
    return c ? c->polygonCount() : 0;
}

std::size_t DetourNavigationWorld::agentCount() const {
    return static_cast<std::size_t>(placed_[0] + placed_[1]);
}

const AgentCrowd* DetourNavigationWorld::QueryCrowd(NavAgentKind kind, const char* query) {
    const auto k = static_cast<std::size_t>(kind);
    if (!crowds_[k] && !reportedNoMesh_[k]) {
        Log::Error(std::string(query) + ": there is no " + NavAgentKindName(kind) +
                   " navigation mesh (none was built, or its build failed); nothing found");
        reportedNoMesh_[k] = true;
    }
    return crowds_[k].get();
}

std::optional<Vector3> DetourNavigationWorld::QuerySamplePosition(Vector3 point, float maxDistance,
                                                                  NavAgentKind kind) {
    const AgentCrowd* crowd = QueryCrowd(kind, "NavMesh.SamplePosition");
    if (!crowd) return std::nullopt;
    const auto near = NearestWithin(*crowd, point, maxDistance);
    if (!near) return std::nullopt;
    return near->position;
}

std::vector<Vector3> DetourNavigationWorld::QueryPath(Vector3 from, Vector3 to, float snap,
                                                      NavAgentKind kind) {
    const AgentCrowd* crowd = QueryCrowd(kind, "NavMesh.FindPath");
    if (!crowd) return {};
    const auto a = NearestWithin(*crowd, from, snap);
    const auto b = NearestWithin(*crowd, to, snap);
    if (!a || !b) return {};
    return crowd->Path(*a, *b);
}

// ---- joining and placing ----------------------------------------------------------------

DetourNavigationWorld::Slot* DetourNavigationWorld::SlotFor(const NavMeshAgent& agent) const {
    const std::uint32_t id = SlotOf(agent);
    if (id >= slots_.size() || !slots_[id] || slots_[id]->agent != &agent) return nullptr;
    return slots_[id].get();
}

AgentCrowd* DetourNavigationWorld::CrowdOf(const Slot& s) const {
    return crowds_[static_cast<std::size_t>(s.kind)].get();
}

void DetourNavigationWorld::Register(NavMeshAgent& agent) {
    std::uint32_t id;
    if (!freeSlots_.empty()) {
        id = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        id = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    slots_[id] = std::make_unique<Slot>();
    slots_[id]->agent = &agent;
    SlotOf(agent) = id;
    order_.push_back(id);
    Place(*slots_[id], agent.transform().position());
}

void DetourNavigationWorld::Unregister(NavMeshAgent& agent) {
    Slot* s = SlotFor(agent);
    if (!s) return;
    TakeOut(*s);
    const std::uint32_t id = SlotOf(agent);
    order_.erase(std::find(order_.begin(), order_.end(), id));
    slots_[id].reset();
    freeSlots_.push_back(id);
}

void DetourNavigationWorld::TakeOut(Slot& s) {
    if (s.index < 0) return;
    if (AgentCrowd* crowd = CrowdOf(s)) {
        crowd->crowd().removeAgent(s.index);
        --placed_[static_cast<std::size_t>(s.kind)];
    }
    s.index = -1;
    s.still = false;
    s.far = false;
}

void DetourNavigationWorld::ReportPlacement(Slot& s, const std::string& why) {
    if (s.placeReported) return;
    s.placeReported = true;
    Log::Warning("NavMeshAgent on '" + s.agent->gameObject().name + "' cannot be placed: " + why +
                 "; it stays where it is until its object is moved or warped onto the mesh");
}

// Puts the agent into its kind's crowd at the mesh point nearest `position`. A destination it
// had is walked to afresh from there.
bool DetourNavigationWorld::Place(Slot& s, Vector3 position) {
    NavMeshAgent& a = *s.agent;
    TakeOut(s);
    if (s.kind != a.agentKind) {  // another mesh: the old destination means nothing there
        s.hasDestination = false;
        s.dirty = false;
        s.arrived = false;
    }
    s.kind = a.agentKind;
    s.seen = position;
    s.remainingStep = std::numeric_limits<std::uint64_t>::max();
    const char* kindName = NavAgentKindName(s.kind);
    AgentCrowd* crowd = CrowdOf(s);
    if (!crowd) {
        ReportPlacement(s, std::string("there is no ") + kindName +
                               " navigation mesh (none was built, or its build failed)");
        return false;
    }
    const float across = std::max(kPlaceReach, crowd->settings().radius * 2.0f);
    auto near = crowd->Nearest(position, Vector3{across, kPlaceReachUp, across});
    if (!near) {
        ReportPlacement(s, Text(position) + " is not within " + Text(across) +
                               " units across and " + Text(kPlaceReachUp) + " up or down of the " +
                               kindName + " navigation mesh");
        return false;
    }
    const float pos[3] = {near->position.x, near->position.y, near->position.z};
    s.nearGoal = false;
    s.coarse = false;
    const dtCrowdAgentParams p = CrowdParameters(ReadValues(s), crowd->settings());
    int index = crowd->crowd().addAgent(pos, &p);
    // A full crowd grows (a big battle): agents keep their places, paths and indices.
    if (index < 0 && crowd->Grow(crowd->capacity() * 2)) index = crowd->crowd().addAgent(pos, &p);
    if (index < 0) {
        ReportPlacement(s, std::string("the ") + kindName + " crowd is full (" +
                               std::to_string(crowd->capacity()) +
                               " agents, and Detour could not set up a bigger one)");
        return false;
    }
    s.index = index;
    s.still = false;
    s.far = false;
    ++placed_[static_cast<std::size_t>(s.kind)];
    s.navPos = near->position;
    s.needsWrite = true;
    s.placeReported = false;
    if (s.hasDestination) {
        s.dirty = true;
        s.arrived = false;
    }
    return true;
}

// The agent's fields as the crowd takes them; remembers them so that changes are noticed.
// Values that make no sense are reported once and replaced by something that does.
DetourNavigationWorld::Values DetourNavigationWorld::ReadValues(Slot& s) const {
    const NavMeshAgent& a = *s.agent;
    Values v;
    v.speed = Usable(a.speed, 0);
    v.acceleration = Usable(a.acceleration, 0);
    v.radius = std::isfinite(a.radius) && a.radius > 0 ? a.radius : CrowdOf(s)->settings().radius;
    v.stopped = a.isStopped;
    if ((v.speed != a.speed || v.acceleration != a.acceleration || v.radius != a.radius) &&
        !s.valuesReported) {
        s.valuesReported = true;
        Log::Error("NavMeshAgent on '" + a.gameObject().name + "': speed " + Text(a.speed) +
                   ", acceleration " + Text(a.acceleration) + ", radius " + Text(a.radius) +
                   " must be finite, speed and acceleration >= 0 and radius > 0; using " +
                   Text(v.speed) + ", " + Text(v.acceleration) + ", " + Text(v.radius));
    }
    s.speed = a.speed;
    s.acceleration = a.acceleration;
    s.radius = a.radius;
    s.stopped = a.isStopped;
    return v;
}

// Within the crowd's braking distance (twice the radius) of the end of its path.
bool DetourNavigationWorld::NearGoal(const Slot& s) const {
    if (!s.hasDestination || s.arrived || s.dirty) return false;
    const dtCrowdAgent& ag = *CrowdOf(s)->crowd().getAgent(s.index);
    if (!Planned(ag)) return false;
    const float reach = 2.0f * ag.params.radius;
    return dtVdist2DSqr(ag.npos, ag.corridor.getTarget()) < reach * reach;
}

bool DetourNavigationWorld::Coarse(const Slot& s) const {
    const bool crowded = crowded_[static_cast<std::size_t>(s.kind)];
    if (crowded && (!s.hasDestination || s.arrived)) return true;
    if (!camera_) return false;
    const dtCrowdAgent& ag = *CrowdOf(s)->crowd().getAgent(s.index);
    const float reach = crowded ? kDetailReach : kFarReach;
    return dtVdist2DSqr(ag.npos, &camera_->x) > reach * reach;
}

void DetourNavigationWorld::SyncParameters(Slot& s) {
    const NavMeshAgent& a = *s.agent;
    const bool nearGoal = NearGoal(s);
    const bool coarse = Coarse(s);
    // Compared as bits, so that a value that is not a number does not count as a change each step.
    auto same = [](float x, float y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    if (same(s.speed, a.speed) && same(s.acceleration, a.acceleration) &&
        same(s.radius, a.radius) && s.stopped == a.isStopped && s.nearGoal == nearGoal &&
        s.coarse == coarse)
        return;
    AgentCrowd* crowd = CrowdOf(s);
    const bool halting = a.isStopped && !s.stopped;
    Values v = ReadValues(s);
    v.nearGoal = s.nearGoal = nearGoal;
    v.coarse = s.coarse = coarse;
    const dtCrowdAgentParams p = CrowdParameters(v, crowd->settings());
    crowd->crowd().updateAgentParameters(s.index, &p);
    if (halting) Halt(*crowd->crowd().getEditableAgent(s.index));
}

std::size_t DetourNavigationWorld::coarseAgentCount() const {
    std::size_t n = 0;
    for (std::uint32_t id : order_) n += slots_[id]->index >= 0 && slots_[id]->coarse ? 1 : 0;
    return n;
}

std::size_t DetourNavigationWorld::stillAgentCount() const {
    std::size_t n = 0;
    for (std::uint32_t id : order_) n += slots_[id]->index >= 0 && slots_[id]->still ? 1 : 0;
    return n;
}

std::size_t DetourNavigationWorld::farAgentCount() const {
    std::size_t n = 0;
    for (std::uint32_t id : order_) n += slots_[id]->index >= 0 && slots_[id]->far ? 1 : 0;
    return n;
}

// ---- the agent's requests ---------------------------------------------------------------

bool DetourNavigationWorld::SetDestination(NavMeshAgent& agent, Vector3 target) {
    Slot* s = SlotFor(agent);
    if (!s || s->index < 0) return false;  // not placed: that was reported already
    const AgentCrowd* crowd = CrowdOf(*s);
    // Bit for bit, so that even the sign of a zero is the one the search saw.
    if (s->nearCrowd != crowd || std::memcmp(&s->nearAsked, &target, sizeof target) != 0) {
        // A chased body moves a little each frame, mostly over the polygon it was over.
        std::optional<AgentCrowd::Point> same;
        if (s->nearCrowd == crowd && s->near) same = crowd->OnPolygon(s->near->ref, target);
        if (same) {
            s->near = same;
        } else {
            const Vector3 reach{kDestinationReach, kDestinationReach, kDestinationReach};
            s->near = crowd->Nearest(target, reach);
        }
        s->nearCrowd = crowd;
        s->nearAsked = target;
    }
    const std::optional<AgentCrowd::Point>& near = s->near;
    // A point off the mesh is an ordinary request (a chased body in mid-air over the sea, a
    // target beyond the shore): the agent keeps its course, as callers are told by the result.
    if (!near || glm::distance(near->position, target) > kDestinationReach) return false;
    if (s->hasDestination && !Moved(near->position, s->destination)) return true;
    s->hasDestination = true;
    s->destination = near->position;
    s->destinationRef = near->ref;
    s->dirty = true;
    s->arrived = false;
    s->failureReported = false;
    return true;
}

void DetourNavigationWorld::ResetPath(NavMeshAgent& agent) {
    Slot* s = SlotFor(agent);
    if (!s) return;
    s->hasDestination = false;
    s->dirty = false;
    s->arrived = false;
    if (s->index < 0) return;
    dtCrowd& crowd = CrowdOf(*s)->crowd();
    crowd.resetMoveTarget(s->index);
    Halt(*crowd.getEditableAgent(s->index));
}

bool DetourNavigationWorld::Warp(NavMeshAgent& agent, Vector3 position) {
    Slot* s = SlotFor(agent);
    if (!s) return false;
    s->placeReported = false;  // an explicit request is answered every time
    if (!Place(*s, position)) return false;
    Transform& t = agent.transform();
    t.SetPosition(s->navPos);
    s->seen = t.position();
    s->needsWrite = false;
    return true;
}

void DetourNavigationWorld::ApplyMove(Slot& s, Vector3 offset) {
    AgentCrowd& c = *CrowdOf(s);
    dtCrowdAgent& ag = *c.crowd().getEditableAgent(s.index);
    if (ag.state != DT_CROWDAGENT_STATE_WALKING) return;
    const float target[3] = {ag.npos[0] + offset.x, ag.npos[1] + offset.y, ag.npos[2] + offset.z};
    ag.corridor.movePosition(target, &c.query(), &c.filter());
    dtVcopy(ag.npos, ag.corridor.getPos());
}

void DetourNavigationWorld::ApplyDestination(Slot& s) {
    AgentCrowd& c = *CrowdOf(s);
    dtCrowdAgent& ag = *c.crowd().getEditableAgent(s.index);
    const float d[3] = {s.destination.x, s.destination.y, s.destination.z};
    if (ag.targetState == DT_CROWDAGENT_TARGET_VALID &&
        dtVdist(ag.corridor.getTarget(), d) <= kRetargetReach) {
        ag.corridor.moveTargetPosition(d, &c.query(), &c.filter());
        if (dtVdist2DSqr(ag.corridor.getTarget(), d) <= 1e-4f) {
            ag.targetRef = ag.corridor.getLastPoly();
            dtVcopy(ag.targetPos, ag.corridor.getTarget());
            s.dirty = false;
            return;
        }
    } else if (Pending(ag.targetState) && dtVdist(ag.targetPos, d) <= kRetargetReach) {
        return;  // slid along once the current plan is ready; re-asking would restart it
    }
    if (!c.crowd().requestMoveTarget(s.index, s.destinationRef, d)) {
        Log::Error("NavMeshAgent on '" + s.agent->gameObject().name +
                   "': the crowd refused the destination " + Text(s.destination));
        s.hasDestination = false;
    }
    s.dirty = false;
}

// ---- the step ---------------------------------------------------------------------------

void DetourNavigationWorld::Step(float dt) {
    ++steps_;
    const float step = std::isfinite(dt) ? std::clamp(dt, 0.0f, kMaxStep) : 0.0f;
    for (std::size_t k = 0; k < crowds_.size(); ++k)
        crowded_[k] = crowds_[k] && placed_[k] > crowds_[k]->settings().maxAgents;
    camera_.reset();
    if (const Camera* c = Camera::main()) camera_ = c->transform().position();

    // What happened to the agents since the last step: moved by someone else, asked to move.
    for (std::uint32_t id : order_) {
        Slot& s = *slots_[id];
        NavMeshAgent& a = *s.agent;
        if (s.still) {
            if (s.index >= 0)
                CrowdOf(s)->crowd().getEditableAgent(s.index)->state = DT_CROWDAGENT_STATE_WALKING;
            s.still = false;
        }
        const Vector3 at = a.transform().position();
        if (Moved(at, s.seen) || a.agentKind != s.kind) Place(s, at);
        if (s.index < 0) {
            TakeMove(a);
            SetVelocity(a, Vector3{0, 0, 0});
            continue;
        }
        const Vector3 move = TakeMove(a);
        if (move != Vector3{0, 0, 0}) ApplyMove(s, move);
        if (s.hasDestination && s.dirty) ApplyDestination(s);
        SyncParameters(s);
        if (move == Vector3{0, 0, 0}) Settle(s);
        s.far = Far(s);
        if (s.far) far_[static_cast<std::size_t>(s.kind)].push_back(s.index);
    }

    if (step > 0)
        for (std::size_t k = 0; k < crowds_.size(); ++k)
            if (crowds_[k] && placed_[k] > 0) {
                if (far_[k].empty())
                    crowds_[k]->crowd().update(step, nullptr);
                else
                    UpdateStaggered(k, step);
                NoteStirred(k);
            }
    for (auto& f : far_) f.clear();

    for (std::uint32_t id : order_) {
        Slot& s = *slots_[id];
        if (s.index < 0) continue;
        CheckArrival(s);
        Write(s, step);
    }
}

bool DetourNavigationWorld::GrowCrowd(NavAgentKind kind) {
    AgentCrowd* crowd = crowds_[static_cast<std::size_t>(kind)].get();
    return crowd && crowd->Grow(crowd->capacity() * 2);
}

bool DetourNavigationWorld::Far(const Slot& s) const {
    if (!s.coarse || s.still || !s.hasDestination || s.arrived || !camera_) return false;
    const dtCrowdAgent& ag = *CrowdOf(s)->crowd().getAgent(s.index);
    return dtVdist2DSqr(ag.npos, &camera_->x) > kFarReach * kFarReach;
}

// The near agents every step; each far one every few steps, for as long, in turns (a share
// of them each step). Each update sees every agent, the others held where they stand.
void DetourNavigationWorld::UpdateStaggered(std::size_t kind, float step) {
    dtCrowd& crowd = crowds_[kind]->crowd();
    const std::vector<int>& far = far_[kind];
    const int every = std::max(1, static_cast<int>(kFarStep / step + 1e-3f));
    if (every == 1) {
        crowd.update(step, nullptr);
        return;
    }
    for (int i : far) crowd.getEditableAgent(i)->state = DT_CROWDAGENT_STATE_INVALID;
    crowd.update(step, nullptr);
    const int turn = static_cast<int>(steps_ % static_cast<std::uint64_t>(every));
    held_.clear();
    for (int i = 0; i < crowd.getAgentCount(); ++i) {
        dtCrowdAgent& ag = *crowd.getEditableAgent(i);
        if (!ag.active || ag.state != DT_CROWDAGENT_STATE_WALKING) continue;
        ag.state = DT_CROWDAGENT_STATE_INVALID;
        held_.push_back(i);
    }
    bool any = false;
    for (int i : far)
        if (i % every == turn) {
            crowd.getEditableAgent(i)->state = DT_CROWDAGENT_STATE_WALKING;
            any = true;
        }
    if (any) crowd.update(step * static_cast<float>(every), nullptr);
    for (int i : held_) crowd.getEditableAgent(i)->state = DT_CROWDAGENT_STATE_WALKING;
    for (int i : far) crowd.getEditableAgent(i)->state = DT_CROWDAGENT_STATE_WALKING;
}

// A coarse agent with nowhere to go, standing, with nothing moving near it, is left out of
// the crowd's update: nothing would move it. Others still see it and go round it; one coming
// near (a neighbour of it moving in the last step) has it steered again.
void DetourNavigationWorld::Settle(Slot& s) {
    if (!s.coarse || (s.hasDestination && !s.arrived)) return;
    const auto k = static_cast<std::size_t>(s.kind);
    if (static_cast<std::size_t>(s.index) < stirred_[k].size() &&
        stirred_[k][static_cast<std::size_t>(s.index)])
        return;
    dtCrowdAgent& ag = *CrowdOf(s)->crowd().getEditableAgent(s.index);
    if (ag.state != DT_CROWDAGENT_STATE_WALKING || ag.targetState != DT_CROWDAGENT_TARGET_NONE ||
        dtVlenSqr(ag.vel) > 1e-8f || dtVlenSqr(ag.dvel) > 1e-8f)
        return;
    ag.state = DT_CROWDAGENT_STATE_INVALID;
    s.still = true;
}

// Which agents had a moving neighbour in the step just taken.
void DetourNavigationWorld::NoteStirred(std::size_t kind) {
    dtCrowd& crowd = crowds_[kind]->crowd();
    std::vector<std::uint8_t>& stirred = stirred_[kind];
    stirred.assign(static_cast<std::size_t>(crowd.getAgentCount()), 0);
    for (int i = 0; i < crowd.getAgentCount(); ++i) {
        const dtCrowdAgent& ag = *crowd.getAgent(i);
        if (!ag.active || ag.state != DT_CROWDAGENT_STATE_WALKING) continue;
        if (ag.targetState == DT_CROWDAGENT_TARGET_NONE && dtVlenSqr(ag.vel) <= 1e-8f) continue;
        for (int j = 0; j < ag.nneis; ++j) stirred[static_cast<std::size_t>(ag.neis[j].idx)] = 1;
    }
}

// Detour has no stopping distance: the agent is stopped here once the rest of its path is
// short enough.
void DetourNavigationWorld::CheckArrival(Slot& s) {
    if (!s.hasDestination || s.dirty || s.arrived) return;
    AgentCrowd& c = *CrowdOf(s);
    dtCrowdAgent& ag = *c.crowd().getEditableAgent(s.index);
    if (ag.targetState == DT_CROWDAGENT_TARGET_FAILED) {
        if (!s.failureReported)
            Log::Warning("NavMeshAgent on '" + s.agent->gameObject().name +
                         "': no path was found to " + Text(s.destination));
        s.failureReported = true;
        return;
    }
    if (!Planned(ag)) return;
    const float stopping = s.agent->stoppingDistance;
    const float reach = std::isfinite(stopping) && stopping > kArrive ? stopping : kArrive;
    const float* end = ag.corridor.getTarget();
    if (dtVdistSqr(ag.npos, end) > reach * reach) return;  // a path is never shorter
    const float left = PathRemaining(s);
    if (left > reach) return;
    s.arrived = true;
    s.arrivedAt = V(end);
    c.crowd().resetMoveTarget(s.index);
    Halt(ag);
    if (left <= kArrive) {
        ag.corridor.movePosition(end, &c.query(), &c.filter());
        dtVcopy(ag.npos, ag.corridor.getPos());
    }
}

void DetourNavigationWorld::Write(Slot& s, float dt) {
    NavMeshAgent& a = *s.agent;
    const dtCrowdAgent& ag = *CrowdOf(s)->crowd().getAgent(s.index);
    const Vector3 p = V(ag.npos);
    const Vector3 moved = p - s.navPos;
    // A far agent moves in steps of several frames: its velocity is the crowd's.
    if (s.far)
        SetVelocity(a, V(ag.vel));
    else
        SetVelocity(a, dt > 0 ? moved / dt : Vector3{0, 0, 0});
    Transform& t = a.transform();
    if (s.needsWrite || moved != Vector3{0, 0, 0}) {
        t.SetPosition(p);
        s.seen = t.position();
        s.navPos = p;
        s.needsWrite = false;
    }
    if (!a.updateRotation || !(a.angularSpeed > 0) || dt <= 0) return;
    // Face the way the crowd steers; an agent pushed by Move faces the way it went.
    Vector3 heading{ag.vel[0], 0, ag.vel[2]};
    if (Math::SqrMagnitude(heading) < kTurnSpeed * kTurnSpeed)
        heading = Vector3{moved.x, 0, moved.z} / dt;
    if (Math::SqrMagnitude(heading) < kTurnSpeed * kTurnSpeed) return;
    const Vector3 f = t.rotation() * Math::forward;
    const float current = std::atan2(f.x, f.z) * Math::Rad2Deg;
    const float wanted = std::atan2(heading.x, heading.z) * Math::Rad2Deg;
    const float turn = Math::DeltaAngle(current, wanted);
    if (turn == 0) return;
    const float most = a.angularSpeed * dt;
    t.SetRotation(Math::AngleAxis(current + std::clamp(turn, -most, most), Math::up));
}

// The length of the corridor still ahead, corner to corner.
float DetourNavigationWorld::PathRemaining(const Slot& s) const {
    const AgentCrowd& c = *CrowdOf(s);
    const dtCrowdAgent& ag = *c.crowd().getAgent(s.index);
    float points[kMaxStraightPath * 3];
    unsigned char flags[kMaxStraightPath];
    dtPolyRef refs[kMaxStraightPath];
    int n = 0;
    const dtStatus status = c.query().findStraightPath(
        ag.npos, ag.corridor.getTarget(), ag.corridor.getPath(), ag.corridor.getPathCount(), points,
        flags, refs, &n, kMaxStraightPath, 0);
    if (dtStatusFailed(status) || n == 0) return dtVdist(ag.npos, ag.corridor.getTarget());
    float length = 0;
    const float* from = ag.npos;
    for (int i = 0; i < n; ++i) {
        length += dtVdist(from, &points[i * 3]);
        from = &points[i * 3];
    }
    if (!(flags[n - 1] & DT_STRAIGHTPATH_END)) length += dtVdist(from, ag.corridor.getTarget());
    return length;
}

// ---- what the agent reads ---------------------------------------------------------------

bool DetourNavigationWorld::IsOnNavMesh(const NavMeshAgent& agent) const {
    const Slot* s = SlotFor(agent);
    return s && s->index >= 0;
}

bool DetourNavigationWorld::PathPending(const NavMeshAgent& agent) const {
    const Slot* s = SlotFor(agent);
    if (!s || s->index < 0 || !s->hasDestination || s->arrived) return false;
    if (s->dirty) return true;
    const dtCrowdAgent& ag = *CrowdOf(*s)->crowd().getAgent(s->index);
    return Pending(ag.targetState) && !ag.targetReplan;
}

bool DetourNavigationWorld::HasPath(const NavMeshAgent& agent) const {
    const Slot* s = SlotFor(agent);
    if (!s || s->index < 0 || !s->hasDestination || s->arrived) return false;
    return Planned(*CrowdOf(*s)->crowd().getAgent(s->index));
}

float DetourNavigationWorld::RemainingDistance(const NavMeshAgent& agent) const {
    const Slot* s = SlotFor(agent);
    if (!s || s->index < 0) return kInfinity;
    if (!s->hasDestination) return 0;
    const dtCrowdAgent& ag = *CrowdOf(*s)->crowd().getAgent(s->index);
    if (s->arrived) return glm::distance(V(ag.npos), s->arrivedAt);
    if (s->dirty || !Planned(ag)) return kInfinity;
    if (s->remainingStep != steps_) {
        s->remaining = PathRemaining(*s);
        s->remainingStep = steps_;
    }
    return s->remaining;
}

bool DetourNavigationWorld::RemainingWithin(const NavMeshAgent& agent, float distance) const {
    // Walking deer ask every frame; measuring the path is most of their cost.
    if (const Slot* s = SlotFor(agent);
        s && s->index >= 0 && s->hasDestination && !s->arrived && !s->dirty) {
        const dtCrowdAgent& ag = *CrowdOf(*s)->crowd().getAgent(s->index);
        if (Planned(ag) && distance >= 0 &&
            dtVdistSqr(ag.npos, ag.corridor.getTarget()) > distance * distance)
            return false;  // a path is never shorter
    }
    return RemainingDistance(agent) <= distance;
}

std::optional<Vector3> DetourNavigationWorld::Destination(const NavMeshAgent& agent) const {
    const Slot* s = SlotFor(agent);
    if (!s || !s->hasDestination) return std::nullopt;
    return s->destination;
}
