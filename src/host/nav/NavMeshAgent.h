#pragma once

#include <cstdint>

#include "host/math/Math.h"
#include "host/nav/NavAgentKind.h"
#include "host/scene/Behaviour.h"

class NavigationWorld;

// A body that moves on the navigation mesh of its kind, steered by a destination (a path is
// planned and followed, other agents are avoided) or by relative moves (Move). It takes part
// while it is live (the component enabled and its object active in the hierarchy) and the
// scene has a NavigationWorld: switching it off (SetEnabled(false), or hiding its object)
// takes it out of the crowd at once, and it neither moves nor costs anything until it is
// switched on again, when it is placed where its object then stands and has no destination.
//
// The agent owns its object's position: at every navigation phase (after Update) it writes
// the position it reached into the transform. Setting the transform from outside places the
// agent there at the next navigation phase (see NavigationWorld). Asking a switched-off agent
// to move or to go somewhere is ignored, with one warning until it is switched on again.
class NavMeshAgent : public Behaviour {
public:
    NavMeshAgent() = default;
    ~NavMeshAgent() override;

    // Scene-set values, read at every navigation phase, so changes take effect there.
    NavAgentKind agentKind = NavAgentKind::Walker;
    float speed = 3.5f;           // top speed along a path, units per second, >= 0
    float acceleration = 8.0f;    // units per second squared, >= 0
    float angularSpeed = 120.0f;  // turning of the body, degrees per second
    // The agent stops once the rest of its path is at most this long (units). With 0 it
    // ends exactly on the destination.
    float stoppingDistance = 0.0f;
    float radius = 0.5f;  // how far other agents keep off, units > 0 (the mesh has its own)
    // Halts the agent where it is (at once, no braking); the destination and its path are
    // kept, and it goes on when this is cleared. Relative moves still apply.
    bool isStopped = false;
    // Turn the body (yaw only) toward the direction the agent walks.
    bool updateRotation = true;

    // Sends the agent to the nearest navigable point within 5 units of `target`. False (and
    // the previous course kept) when there is none (silently: chasing a body over the sea is
    // ordinary), when the agent is not on the mesh, or when it is switched off. Setting the same
    // destination again changes nothing; a destination that moved a little (a followed leader)
    // updates the path without planning anew.
    bool SetDestination(Vector3 target);
    // The destination being walked to (on the mesh), or the object's position without one.
    Vector3 destination() const;
    // Drops the destination; the agent stops where it is.
    void ResetPath();
    // Places the agent at the navigable point nearest `position` at once (transform too);
    // it keeps its destination. False when no mesh is near enough.
    bool Warp(Vector3 position);
    // Moves the agent by `offset` (world units) at the next navigation phase, sliding along
    // the mesh's edges: it never leaves the mesh. Moves asked in one frame add up.
    void Move(Vector3 offset);

    // Length of the path still ahead (units): 0 without a destination, infinity while the
    // path is being planned or when the agent is not on the mesh.
    float remainingDistance() const;
    // remainingDistance() <= distance, without measuring a long path that is plainly longer.
    bool RemainingWithin(float distance) const;
    // A destination was set and its path is not planned yet.
    bool pathPending() const;
    bool isOnNavMesh() const;
    // Walking a planned path, or halted on one by isStopped; false once arrived.
    bool hasPath() const;
    // How fast the agent actually moved over the last navigation phase (units per second).
    Vector3 velocity() const { return velocity_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationWorld;
    void ReportIdle(const char* call);

    NavigationWorld* world_ = nullptr;
    std::uint32_t slot_ = 0;  // the world's own index for it
    Vector3 pendingMove_{0, 0, 0};
    Vector3 velocity_{0, 0, 0};
    bool reportedIdle_ = false;
};
