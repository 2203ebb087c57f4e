/*
 * The agent's side of navigation: it checks requests and hands them to the NavigationWorld, which
 * does the planning and searching. `world_` is the switch for everything here: OnEnable sets it
 * and registers, OnDisable clears it and unregisters, and while it is null commands are refused
 * and queries give fixed answers. Move alone is not forwarded at once but collected in
 * `pendingMove_`.
 */
#include "host/nav/NavMeshAgent.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <utility>

#include "host/nav/NavigationWorld.h"
#include "host/scene/GameObject.h"
#include "host/services/Log.h"

namespace {

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string Text(Vector3 v) {
    std::ostringstream out;
    out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return out.str();
}

}  // namespace

NavMeshAgent::~NavMeshAgent() {
    // Normally gone already through OnDisable; this covers an object freed while live.
    if (NavigationWorld* w = std::exchange(world_, nullptr)) w->Unregister(*this);
}

void NavMeshAgent::OnEnable() {
    reportedIdle_ = false;
    NavigationWorld* w = NavigationWorld::Of(scene());
    if (!w) {
        Log::Warning("NavMeshAgent on '" + gameObject().name +
                     "': the scene has no navigation world, so the agent stays where it is "
                     "(register one in Scene::Phase::Navigation before loading)");
        // The warning above counts as this activation's one report, so later calls are refused
        // silently.
        reportedIdle_ = true;
        return;
    }
    world_ = w;
    w->Register(*this);
}

void NavMeshAgent::OnDisable() {
    if (NavigationWorld* w = std::exchange(world_, nullptr)) w->Unregister(*this);
    // Offsets not yet applied are dropped, so they cannot shift the agent after it is switched on
    // again.
    pendingMove_ = Vector3{0, 0, 0};
    velocity_ = Vector3{0, 0, 0};
}

void NavMeshAgent::ReportIdle(const char* call) {
    if (reportedIdle_) return;
    reportedIdle_ = true;
    Log::Warning("NavMeshAgent on '" + gameObject().name + "': " + call +
                 " was called while the agent is switched off or its object is inactive; "
                 "ignored (switch the agent on first)");
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    if (!world_) {
        ReportIdle("SetDestination");
        return false;
    }
    // One NaN or infinite coordinate would spoil the distance calculations, so it is stopped
    // before the world sees it.
    if (!Finite(target)) {
        Log::Error("NavMeshAgent on '" + gameObject().name + "': SetDestination " + Text(target) +
                   " is not finite; the previous course is kept");
        return false;
    }
    return world_->SetDestination(*this, target);
}

Vector3 NavMeshAgent::destination() const {
    // Falls through to the object's position both without a world and when the world has no
    // destination for this agent.
    if (world_)
        if (auto d = world_->Destination(*this)) return *d;
    return gameObject().transform().position();
}

// Unlike the other commands this is silent when switched off: there is no course to drop then.
void NavMeshAgent::ResetPath() {
    if (world_) world_->ResetPath(*this);
}

bool NavMeshAgent::Warp(Vector3 position) {
    if (!world_) {
        ReportIdle("Warp");
        return false;
    }
    if (!Finite(position)) {
        Log::Error("NavMeshAgent on '" + gameObject().name + "': Warp " + Text(position) +
                   " is not finite; the agent stays where it is");
        return false;
    }
    return world_->Warp(*this, position);
}

void NavMeshAgent::Move(Vector3 offset) {
    if (!world_) {
        ReportIdle("Move");
        return;
    }
    if (!Finite(offset)) {
        Log::Error("NavMeshAgent on '" + gameObject().name + "': Move " + Text(offset) +
                   " is not finite; ignored");
        return;
    }
    // Adds instead of assigning, so (1, 0, 0) and then (0, 0, 2) wait as (1, 0, 2).
    pendingMove_ += offset;
}

float NavMeshAgent::remainingDistance() const {
    return world_ ? world_->RemainingDistance(*this) : std::numeric_limits<float>::infinity();
}

// Without a world the answer matches remainingDistance() <= distance: infinity is within no finite
// distance, so a switched-off agent does not pass for one that has arrived.
bool NavMeshAgent::RemainingWithin(float distance) const {
    return world_ ? world_->RemainingWithin(*this, distance)
                  : std::numeric_limits<float>::infinity() <= distance;
}

// These three are false without a world, so a false pathPending alone does not mean that a path is
// ready.
bool NavMeshAgent::pathPending() const { return world_ && world_->PathPending(*this); }
bool NavMeshAgent::isOnNavMesh() const { return world_ && world_->IsOnNavMesh(*this); }
bool NavMeshAgent::hasPath() const { return world_ && world_->HasPath(*this); }
