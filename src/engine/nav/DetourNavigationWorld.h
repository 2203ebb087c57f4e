#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/nav/NavigationWorld.h"

class AgentCrowd;

// The navigation world on Recast (building the meshes), Detour (queries) and DetourCrowd
// (agents): one mesh and one crowd per agent kind.
//
// Detour's crowd owns its agents' positions and cannot teleport them, so placing an agent
// somewhere new takes it out of the crowd and adds it again; relative moves slide it along
// the mesh from where it stands. Stopping distance, remaining distance and "path pending" are
// worked out here from the crowd's path corridor and request states.
//
// Known limits: an agent that has arrived stays arrived even if other agents push it a little
// away; a destination on a part of the mesh the agent cannot reach gives a path to the
// nearest reachable point, and the agent arrives there.
class DetourNavigationWorld : public NavigationWorld {
public:
    DetourNavigationWorld();
    ~DetourNavigationWorld() override;
    DetourNavigationWorld(const DetourNavigationWorld&) = delete;
    DetourNavigationWorld& operator=(const DetourNavigationWorld&) = delete;

    // Applies what agents were asked since the last step, advances the crowds by dt seconds
    // (at most kMaxStep) and writes the agents' transforms.
    void Step(float dt) override;
    // Scene reload: meshes, crowds and agents are dropped.
    void Clear() override;

    // Builds both meshes, or makes them from the tiles kept from an earlier build of the
    // same input in this process (NavMeshBuilder).
    bool Build(const NavBuildInput& input) override;
    // Meshes made from kept tiles, and meshes built, since the process started.
    static std::size_t meshesReused();
    static std::size_t meshesBuilt();
    // Forgets the kept tiles: the next build of every input is a first one.
    static void ForgetBuiltMeshes();
    // How many meshes are kept at most (the least recently used go first).
    static std::size_t keptMeshLimit();
    bool hasMesh(NavAgentKind kind) const override;
    int polygonCount(NavAgentKind kind) const override;
    std::size_t agentCount() const override;
    // Agents steered coarsely after the last step, and those of them left out of it.
    std::size_t coarseAgentCount() const;
    std::size_t stillAgentCount() const;
    // Agents walking beyond kFarReach in the last step, steered a few frames at a time.
    std::size_t farAgentCount() const;
    // The kind's mesh, query and crowd, for measuring Detour's own cost beside the game's;
    // none without a mesh of the kind.
    const AgentCrowd* crowdOf(NavAgentKind kind) const {
        return crowds_[static_cast<std::size_t>(kind)].get();
    }
    // Doubles the kind's crowd now, as placing one agent too many does; false if it cannot.
    bool GrowCrowd(NavAgentKind kind);

    // The longest step given to the crowds (seconds): after a longer frame agents lag rather
    // than jump through corners.
    static constexpr float kMaxStep = 0.1f;
    // How far from its object's position an agent is looked for on the mesh when placed
    // (units, horizontally; twice the mesh's agent radius if that is more), and vertically.
    static constexpr float kPlaceReach = 2.0f;
    static constexpr float kPlaceReachUp = 3.0f;
    // How far from a requested destination the nearest navigable point may be (units).
    static constexpr float kDestinationReach = 5.0f;

    // An agent's speed, acceleration, radius and stop flag as given to its crowd, and whether
    // it is about to reach the end of its path.
    struct Values {
        float speed = 0, acceleration = 0, radius = 0;
        bool stopped = false;
        bool nearGoal = false;
        bool coarse = false;  // the cheap steering of a crowd's far or idle agents
    };
    // A crowd grown beyond the capacity its build settings gave (a battle of more agents than
    // any level holds) steers agents farther than this from the main camera, and agents with
    // nowhere to go, without velocity sampling and path shortening: they keep apart by
    // separation alone. Below that size only agents beyond kFarReach are.
    static constexpr float kDetailReach = 60.0f;
    // Agents farther than this from the main camera are steered coarsely in a crowd of any
    // size. A level switches an island's people off once the camera is its disableDistance
    // away (at most 70 in the levels shipped, islands of radius 30 at most): no awake agent
    // of such a game walks this far from the camera (96 units at most, measured over the
    // bot's and idle games), so only games that keep far islands awake are steered so.
    static constexpr float kFarReach = 120.0f;
    // Agents walking beyond kFarReach are steered in steps of as many frames as fit in this
    // (seconds; no longer than the longest step, so that they neither lag nor cut corners).
    static constexpr float kFarStep = kMaxStep;

protected:
    std::optional<Vector3> QuerySamplePosition(Vector3 point, float maxDistance,
                                               NavAgentKind kind) override;
    std::vector<Vector3> QueryPath(Vector3 from, Vector3 to, float snap,
                                   NavAgentKind kind) override;
    void Register(NavMeshAgent& agent) override;
    void Unregister(NavMeshAgent& agent) override;
    bool SetDestination(NavMeshAgent& agent, Vector3 target) override;
    void ResetPath(NavMeshAgent& agent) override;
    bool Warp(NavMeshAgent& agent, Vector3 position) override;
    bool IsOnNavMesh(const NavMeshAgent& agent) const override;
    bool PathPending(const NavMeshAgent& agent) const override;
    bool HasPath(const NavMeshAgent& agent) const override;
    float RemainingDistance(const NavMeshAgent& agent) const override;
    bool RemainingWithin(const NavMeshAgent& agent, float distance) const override;
    std::optional<Vector3> Destination(const NavMeshAgent& agent) const override;

private:
    struct Slot;

    // The kind's crowd for a query named `query`; none (reported once per build) without a
    // mesh of the kind.
    const AgentCrowd* QueryCrowd(NavAgentKind kind, const char* query);
    Slot* SlotFor(const NavMeshAgent& agent) const;
    AgentCrowd* CrowdOf(const Slot& s) const;
    bool Place(Slot& s, Vector3 position);
    void TakeOut(Slot& s);
    void ReportPlacement(Slot& s, const std::string& why);
    Values ReadValues(Slot& s) const;
    bool NearGoal(const Slot& s) const;
    bool Coarse(const Slot& s) const;
    void SyncParameters(Slot& s);
    void Settle(Slot& s);
    bool Far(const Slot& s) const;
    void UpdateStaggered(std::size_t kind, float step);
    void NoteStirred(std::size_t kind);
    void ApplyMove(Slot& s, Vector3 offset);
    void ApplyDestination(Slot& s);
    void CheckArrival(Slot& s);
    void Write(Slot& s, float dt);
    float PathRemaining(const Slot& s) const;
    void DetachAll();

    std::array<std::unique_ptr<AgentCrowd>, kNavAgentKindCount> crowds_;
    std::array<int, kNavAgentKindCount> placed_{};  // agents in each crowd
    std::array<bool, kNavAgentKindCount> reportedNoMesh_{};
    std::vector<std::unique_ptr<Slot>> slots_;  // indexed by the agent's slot number
    std::vector<std::uint32_t> freeSlots_;
    std::vector<std::uint32_t> order_;  // live agents' slots, in the order they joined
    std::uint64_t steps_ = 0;
    // This step's: the main camera's position, when there is one, and which crowds are
    // beyond their first capacity.
    std::optional<Vector3> camera_;
    std::array<bool, kNavAgentKindCount> crowded_{};
    // Per crowd index, after each update: whether a moving agent had it as a neighbour.
    std::array<std::vector<std::uint8_t>, kNavAgentKindCount> stirred_;
    // This step's far agents per crowd (crowd indices), and the others held in their update.
    std::array<std::vector<int>, kNavAgentKindCount> far_;
    std::vector<int> held_;
};
