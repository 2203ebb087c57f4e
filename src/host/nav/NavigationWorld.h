#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/math/Math.h"
#include "host/nav/NavAgentKind.h"
#include "host/nav/NavBuildInput.h"
#include "host/scene/SceneSystem.h"

class NavMeshAgent;
class Scene;

// The navigation of a scene: one mesh per agent kind, the agents moving on them, and the
// nearest-point query. The engine provides it; a scene (or a test) registers it before
// loading: scene.SetSystem(Scene::Phase::Navigation, &world), and it must outlive that
// registration (declare it before the scene). Logic reaches it only through NavMeshAgent and
// the NavMesh facade; agents join and leave it themselves (OnEnable / OnDisable).
//
// Step(dt) runs after Update: what agents were asked during Update (destinations, relative
// moves, stops) is applied, the crowds advance, and every agent writes its position (and,
// with updateRotation, its yaw) into its object's transform.
//
// Placement: an agent is put on the mesh where its object stands when it joins, and again
// whenever its object was moved by someone else since the agent last wrote it (a pool hand-out,
// a landing, SetParent without keeping the world position). An agent that cannot be placed
// stays put, says so once, and is tried again when its object moves.
class NavigationWorld : public SceneSystem {
public:
    // The world registered in that scene's Navigation phase, or nullptr.
    static NavigationWorld* Of(const Scene& scene);
    // The current scene's world, or nullptr.
    static NavigationWorld* Current();

    // Builds the meshes of both kinds, replacing those built before; agents already in the
    // world are placed anew where their objects stand. Problems are logged (naming the kind,
    // surface or obstacle); false when a kind that was given surfaces got no mesh.
    virtual bool Build(const NavBuildInput& input) = 0;
    virtual bool hasMesh(NavAgentKind kind) const = 0;
    // Polygons in that kind's mesh (0 without one), for diagnostics.
    virtual int polygonCount(NavAgentKind kind) const = 0;
    // Agents of every kind standing on a mesh right now.
    virtual std::size_t agentCount() const = 0;

    // The nearest navigable point of the kind's mesh within maxDistance units of `point`
    // (a ball, not a box), or nothing. A bad argument is logged and finds nothing.
    std::optional<Vector3> SamplePosition(Vector3 point, float maxDistance, NavAgentKind kind);
    // The corners of the shortest walk on the kind's mesh from the mesh point nearest `from`
    // to the one nearest `to` (each within `snap` units), `from`'s end first and the goal
    // last; empty when either end is off the mesh. A goal the mesh cannot reach gives the
    // walk to about the reachable point nearest it. Arguments, and a missing mesh, as for
    // SamplePosition.
    std::vector<Vector3> FindPath(Vector3 from, Vector3 to, float snap, NavAgentKind kind);

protected:
    friend class NavMeshAgent;

    // Arguments are checked: point finite, maxDistance finite and >= 0.
    virtual std::optional<Vector3> QuerySamplePosition(Vector3 point, float maxDistance,
                                                       NavAgentKind kind) = 0;
    virtual std::vector<Vector3> QueryPath(Vector3 from, Vector3 to, float snap,
                                           NavAgentKind kind) = 0;

    // The agent's side. Register: a live agent joins and is placed at its object's position.
    // Unregister: it leaves (OnDisable, its destructor, the world's Clear).
    virtual void Register(NavMeshAgent& agent) = 0;
    virtual void Unregister(NavMeshAgent& agent) = 0;
    virtual bool SetDestination(NavMeshAgent& agent, Vector3 target) = 0;
    virtual void ResetPath(NavMeshAgent& agent) = 0;
    virtual bool Warp(NavMeshAgent& agent, Vector3 position) = 0;
    virtual bool IsOnNavMesh(const NavMeshAgent& agent) const = 0;
    virtual bool PathPending(const NavMeshAgent& agent) const = 0;
    virtual bool HasPath(const NavMeshAgent& agent) const = 0;
    virtual float RemainingDistance(const NavMeshAgent& agent) const = 0;
    virtual bool RemainingWithin(const NavMeshAgent& agent, float distance) const {
        return RemainingDistance(agent) <= distance;
    }
    virtual std::optional<Vector3> Destination(const NavMeshAgent& agent) const = 0;

    // For backends: the agent's slot of their own, its relative move asked since the last
    // step (taken and cleared), the velocity it reports, and cutting the link to it.
    static std::uint32_t& SlotOf(NavMeshAgent& agent);
    static std::uint32_t SlotOf(const NavMeshAgent& agent);
    static Vector3 TakeMove(NavMeshAgent& agent);
    static void SetVelocity(NavMeshAgent& agent, Vector3 velocity);
    static void Detach(NavMeshAgent& agent);
};
