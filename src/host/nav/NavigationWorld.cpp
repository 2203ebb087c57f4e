/*
 * Checks arguments for the two mesh queries and then hands them to the backend's virtual Query
 * methods, which can rely on finite points and non-negative distances. A refused call logs an
 * error and returns an empty result. The static helpers at the end give a backend access to an
 * agent's private slot, pending move, velocity and world link.
 */
#include "host/nav/NavigationWorld.h"

#include <cmath>
#include <sstream>
#include <string>

#include "host/nav/NavMeshAgent.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"

NavigationWorld* NavigationWorld::Of(const Scene& scene) {
    // The cast gives nullptr both when the phase holds no system and when it holds one of another
    // type.
    return dynamic_cast<NavigationWorld*>(scene.system(Scene::Phase::Navigation));
}

NavigationWorld* NavigationWorld::Current() {
    const Scene* s = Scene::Current();
    return s ? Of(*s) : nullptr;
}

std::optional<Vector3> NavigationWorld::SamplePosition(Vector3 point, float maxDistance,
                                                       NavAgentKind kind) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) {
        std::ostringstream out;
        out << "NavMesh.SamplePosition: the point (" << point.x << ", " << point.y << ", "
            << point.z << ") is not finite; nothing found";
        Log::Error(out.str());
        return std::nullopt;
    }
    // Written as !(x >= 0) so that NaN, which fails every comparison, is refused too. Zero passes.
    if (!(maxDistance >= 0) || !std::isfinite(maxDistance)) {
        std::ostringstream out;
        out << "NavMesh.SamplePosition: maxDistance " << maxDistance
            << " is negative or not finite; nothing found";
        Log::Error(out.str());
        return std::nullopt;
    }
    return QuerySamplePosition(point, maxDistance, kind);
}

std::vector<Vector3> NavigationWorld::FindPath(Vector3 from, Vector3 to, float snap,
                                               NavAgentKind kind) {
    const auto finite = [](Vector3 v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    };
    if (!finite(from) || !finite(to) || !(snap >= 0) || !std::isfinite(snap)) {
        Log::Error(
            "NavMesh.FindPath: an end point or the snap distance is not finite (or the "
            "snap is negative); no path");
        return {};
    }
    return QueryPath(from, to, snap, kind);
}

std::uint32_t& NavigationWorld::SlotOf(NavMeshAgent& agent) { return agent.slot_; }
std::uint32_t NavigationWorld::SlotOf(const NavMeshAgent& agent) { return agent.slot_; }

// Reading also clears, so a move is applied once: a second call before the agent asks again
// returns zero.
Vector3 NavigationWorld::TakeMove(NavMeshAgent& agent) {
    const Vector3 move = agent.pendingMove_;
    agent.pendingMove_ = Vector3{0, 0, 0};
    return move;
}

void NavigationWorld::SetVelocity(NavMeshAgent& agent, Vector3 velocity) {
    agent.velocity_ = velocity;
}

// Drops the link without calling Unregister, and zeroes move and velocity so neither outlives the
// world. The slot keeps its old value.
void NavigationWorld::Detach(NavMeshAgent& agent) {
    agent.world_ = nullptr;
    agent.pendingMove_ = Vector3{0, 0, 0};
    agent.velocity_ = Vector3{0, 0, 0};
}
