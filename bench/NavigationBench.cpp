/*
 * Times two sides of navigation: building the walker and ship meshes of a made-up four-island map,
 * and stepping a scene full of walking agents. Small helpers make the surfaces and obstacles of a
 * NavBuildInput, which DetourNavigationWorld turns into meshes. In the crowd case that world is
 * also the scene's Navigation system: the mesh is built first, the agents are added next, and the
 * timed scene steps then move them while their behaviours pick new goals.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/nav/DetourNavigationWorld.h"
#include "host/nav/NavMeshAgent.h"
#include "host/scene/Behaviour.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "host/services/Random.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A flat square of side `size` in the xz plane, cut into two triangles. The corner order makes
// both normals point up (+y): for the first triangle, (0, 0, size) x (size, 0, size) has a
// positive y. Reordering corners or indices can turn the ground upside down.
NavSurface Plane(const std::string& name, Vector3 centre, float size) {
    const float h = size * 0.5f;
    NavSurface s;
    s.name = name;
    s.vertices = {centre + Vector3{-h, 0, -h}, centre + Vector3{-h, 0, h},
                  centre + Vector3{h, 0, h}, centre + Vector3{h, 0, -h}};
    s.indices = {0, 1, 2, 0, 2, 3};
    return s;
}

// `half` holds half sizes: {4, 2, 3} is a building 8 by 6 and 4 high, so its centre goes 2 above
// the ground for it to stand there.
NavObstacle Box(const std::string& name, Vector3 centre, Vector3 half, float yaw) {
    NavObstacle o;
    o.name = name;
    o.center = centre;
    o.halfExtents = half;
    o.yaw = yaw;
    return o;
}

NavObstacle Cylinder(const std::string& name, Vector3 centre, float radius, float height) {
    NavObstacle o;
    o.name = name;
    o.shape = NavObstacle::Shape::Cylinder;
    o.center = centre;
    o.radius = radius;
    o.height = height;
    return o;
}

// Four 40 x 40 islands with a market, two depots, a mine and a column each, in a 300 x 300 sea.
NavBuildInput FourIslands() {
    NavBuildInput in;
    in.ships.surfaces.push_back(Plane("sea", {0, 0, 0}, 300));
    const Vector3 centres[4] = {{-75, 0, -75}, {75, 0, -75}, {-75, 0, 75}, {75, 0, 75}};
    for (int i = 0; i < 4; ++i) {
        const std::string n = "island " + std::to_string(i);
        const Vector3 c = centres[i];
        const Vector3 ground = c + Vector3{0, 0.5f, 0};
        in.walkers.surfaces.push_back(Plane(n, ground, 40));
        in.walkers.obstacles.push_back(
            Box(n + " market", ground + Vector3{8, 2, 8}, {4, 2, 3}, 30));
        in.walkers.obstacles.push_back(Box(n + " meat", ground + Vector3{-10, 1, 6}, {2, 1, 2}, 0));
        in.walkers.obstacles.push_back(
            Box(n + " gold", ground + Vector3{-6, 1, -10}, {2, 1, 2}, 45));
        in.walkers.obstacles.push_back(Cylinder(n + " mine", ground + Vector3{10, 1, -8}, 1.5f, 2));
        in.walkers.obstacles.push_back(Cylinder(n + " column", ground + Vector3{0, 2, 0}, 1, 4));
        // Blocks the island's whole 40 x 40 footprint for ships, from 5 below the sea's surface to
        // 5 above it.
        in.ships.obstacles.push_back(Box(n, c, {20, 5, 20}, 0));
    }
    return in;
}

// Building the meshes of a four-island level (target: at most 300 ms for both). Argument:
// 0 both meshes, 1 walkers only, 2 ships only.
void BM_BuildFourIslandLevel(benchmark::State& state) {
    NavBuildInput in = FourIslands();
    // Only the surfaces are emptied; the obstacles of that kind stay in the input.
    if (state.range(0) == 1) in.ships.surfaces.clear();
    if (state.range(0) == 2) in.walkers.surfaces.clear();
    DetourNavigationWorld nav;
    for (auto _ : state) benchmark::DoNotOptimize(nav.Build(in));
    state.counters["walker_polys"] = nav.polygonCount(NavAgentKind::Walker);
    state.counters["ship_polys"] = nav.polygonCount(NavAgentKind::Ship);
}
BENCHMARK(BM_BuildFourIslandLevel)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Walks to random points of the ground, one after another.
class Wanderer : public Behaviour {
public:
    NavMeshAgent* agent = nullptr;
    float extent = 0;

protected:
    void Update() override {
        // A goal is drawn only while the agent has no path and waits for none, so a refused
        // destination is followed by another try in a later frame.
        if (agent->pathPending() || agent->hasPath()) return;
        agent->SetDestination({Random::Range(-extent, extent), 0, Random::Range(-extent, extent)});
    }
};

// One frame of a crowd of agents walking on an 80 x 80 ground among nine buildings
// (target: at most 1 ms for 200 agents).
void BM_CrowdFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    CapturingLogSink quiet;  // destinations that fall inside a building are refused: fine here
    LogSink* previous = Log::SetSink(&quiet);
    // The fixed seed makes every run draw the same sequence of goals.
    Random::InitState(7);
    {
        // Declared before the scene, so it is destroyed after the scene that holds a pointer to
        // it.
        DetourNavigationWorld nav;
        Scene scene;
        scene.MakeCurrent();
        scene.SetSystem(Scene::Phase::Navigation, &nav);
        NavBuildInput in;
        in.walkers.surfaces.push_back(Plane("ground", {0, 0, 0}, 80));
        // A 3 x 3 grid with 25 units between centres, each house turned 10 more than the last:
        // house 5 stands at x = 25, z = 0 with yaw 50.
        for (int i = 0; i < 9; ++i)
            in.walkers.obstacles.push_back(
                Box("house " + std::to_string(i),
                    {static_cast<float>(i % 3 - 1) * 25, 2, static_cast<float>(i / 3 - 1) * 25},
                    {3, 2, 3}, static_cast<float>(i) * 10));
        nav.Build(in);
        for (int i = 0; i < count; ++i) {
            GameObject& o = scene.CreateObject("walker " + std::to_string(i));
            // Inactive while it is placed and wired, so that activation finds the position,
            // `agent` and `extent` already set.
            o.SetActive(false);
            // Rows of 20: x runs from -35 to 35.3, and 200 agents fill ten rows, z from -33 to
            // 29.1. More than 220 agents would start a row at z = 42.9, off the ground, which ends
            // at 40.
            o.transform().SetPosition({static_cast<float>(i % 20) * 3.7f - 35, 0,
                                       static_cast<float>(i / 20) * 6.9f - 33});
            auto& a = o.AddComponent<NavMeshAgent>();
            auto& w = o.AddComponent<Wanderer>();
            w.agent = &a;
            w.extent = 38;
            o.SetActive(true);
        }
        for (int i = 0; i < 120; ++i) scene.Step(kDt);  // everyone under way
        for (auto _ : state) scene.Step(kDt);
        state.counters["agents"] = static_cast<double>(nav.agentCount());
        // An inverted rate, so it reads as seconds per agent and step: a 1 ms frame with 200
        // agents gives 5 us.
        state.counters["per_agent"] =
            benchmark::Counter(static_cast<double>(state.iterations()) * count,
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
    // Comes after the inner block, so whatever the scene and the navigation world log while being
    // torn down still goes to `quiet`, and before `quiet` itself goes out of scope.
    Log::SetSink(previous);
}
BENCHMARK(BM_CrowdFrame)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
