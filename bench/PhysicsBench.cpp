/*
 * Times the Bullet-backed physics world in three uses: sphere overlap queries among many balls,
 * whole steps with moving capsules and trigger boxes, and sphere casts onto a large triangle mesh.
 * Each benchmark registers the world as its scene's Physics system, makes that scene current and
 * fills it inside Scene::Load before timing starts. The queries go through the static Physics
 * functions, which take no world or scene argument, while the step benchmark calls the world
 * directly to leave the other scene phases out.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/physics/BulletPhysicsWorld.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/MeshCollider.h"
#include "host/physics/Physics.h"
#include "host/physics/SphereCollider.h"
#include "host/scene/Behaviour.h"
#include "host/scene/Scene.h"
#include "host/services/Random.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Counts trigger events, so that the step does the work of delivering them.
class Counter : public Behaviour {
public:
    long long events = 0;
    void OnTriggerEnter(Collider&) override { ++events; }
    void OnTriggerExit(Collider&) override { ++events; }
};

// OverlapSphere among 1,000 balls (radius 0.5) scattered over 100 x 100 units: the player's
// reach and the AI's teammate search (target: at most 5 us per query).
void BM_OverlapSphere(benchmark::State& state) {
    const float reach = static_cast<float>(state.range(0));
    BulletPhysicsWorld physics;
    Scene scene;
    scene.SetSystem(Scene::Phase::Physics, &physics);
    scene.MakeCurrent();
    Random::InitState(1);
    scene.Load([](Scene& s) {
        for (int i = 0; i < 1000; ++i) {
            GameObject& o = s.CreateObject("ball");
            o.transform().localPosition = {Random::Range(-50.0f, 50.0f), 0,
                                           Random::Range(-50.0f, 50.0f)};
            // Half of the balls go on layer 13 and half on 14; the query's mask takes in both.
            o.layer = 13 + i % 2;
            o.AddComponent<SphereCollider>();
        }
    });
    scene.Step(kDt);
    std::vector<Vector3> probes;
    // The points are drawn ahead so that random numbers cost nothing in the timed loop.
    for (int i = 0; i < 256; ++i)
        probes.push_back({Random::Range(-50.0f, 50.0f), 0, Random::Range(-50.0f, 50.0f)});
    std::size_t i = 0;
    long long found = 0;
    for (auto _ : state) {
        // The mask wraps the index, which works because 256 is a power of two: query 256 uses
        // probe 0 again. The count must stay in step with the 255.
        auto hits = Physics::OverlapSphere(probes[i++ & 255], reach, LayerMask::Everything, true);
        found += static_cast<long long>(hits.size());
        benchmark::DoNotOptimize(hits);
    }
    // A check on the load: with 0.1 balls per square unit, a reach of 2 touches centres within
    // 2.5, about 2 hits; a reach of 5 gives about 9.5. Probes near the edge find fewer.
    state.counters["hits_per_query"] =
        static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OverlapSphere)->Arg(2)->Arg(5)->Unit(benchmark::kMicrosecond);

// One physics phase with 300 characters (capsules) that all moved since the last one and 30
// trigger zones (depots, markets, landing zones) that they walk through.
void BM_PhysicsStep(benchmark::State& state) {
    BulletPhysicsWorld physics;
    Scene scene;
    scene.SetSystem(Scene::Phase::Physics, &physics);
    scene.MakeCurrent();
    Random::InitState(2);
    // Raw pointers into objects the scene owns, good only while it lives.
    std::vector<Transform*> walkers;
    std::vector<Vector3> velocity;
    std::vector<Counter*> counters;
    scene.Load([&](Scene& s) {
        for (int i = 0; i < 30; ++i) {
            GameObject& z = s.CreateObject("zone");
            z.transform().localPosition = {Random::Range(-40.0f, 40.0f), 0,
                                           Random::Range(-40.0f, 40.0f)};
            auto& box = z.AddComponent<BoxCollider>();
            box.size = {4, 2, 4};
            box.isTrigger = true;
            // The counter sits on the zone's own object, beside the trigger box whose events it
            // counts.
            counters.push_back(&z.AddComponent<Counter>());
        }
        for (int i = 0; i < 300; ++i) {
            GameObject& w = s.CreateObject("walker");
            w.transform().localPosition = {Random::Range(-40.0f, 40.0f), 0,
                                           Random::Range(-40.0f, 40.0f)};
            w.AddComponent<CapsuleCollider>();
            walkers.push_back(&w.transform());
            // Units per step, not per second: the loop adds it without multiplying by kDt.
            velocity.push_back({Random::Range(-0.1f, 0.1f), 0, Random::Range(-0.1f, 0.1f)});
        }
    });
    // One step off the clock, so the first sight of all 330 colliders is not timed.
    physics.Step(kDt);
    long long frame = 0;
    for (auto _ : state) {
        // Turns the walkers round every 600 steps so that they stay near the zones however long
        // the run: steps 1 to 599 go forward, 600 to 1199 back, 1200 onwards forward again. At 0.1
        // per step nobody gets further than 60 units from the start on either axis.
        const float turn = (++frame / 600) % 2 == 0 ? 1.0f : -1.0f;  // walk back and forth
        for (std::size_t i = 0; i < walkers.size(); ++i)
            walkers[i]->localPosition += velocity[i] * turn;
        physics.Step(kDt);
    }
    // Totals cover the whole run, including any events from the untimed step.
    long long events = 0;
    for (const Counter* c : counters) events += c->events;
    state.counters["zone_events_per_step"] =
        static_cast<double>(events) / static_cast<double>(state.iterations());
    // The contacts as they stand after the last step, not an average.
    state.counters["contacts"] = static_cast<double>(physics.contactCount());
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

// A downward sphere cast onto island ground of 20,000 triangles (the deer's way points).
void BM_SphereCastOnGround(benchmark::State& state) {
    BulletPhysicsWorld physics;
    Scene scene;
    scene.SetSystem(Scene::Phase::Physics, &physics);
    scene.MakeCurrent();
    scene.Load([](Scene& s) {
        GameObject& g = s.CreateObject("ground");
        // Must match the LayerMask::Bit(8) of the cast below, or nothing is hit.
        g.layer = 8;
        auto& mesh = g.AddComponent<MeshCollider>();
        constexpr int n = 100;  // n x n quads over 100 x 100 units, gently rolling
        for (int z = 0; z <= n; ++z)
            for (int x = 0; x <= n; ++x)
                mesh.vertices.push_back(
                    {x - n / 2.0f, 0.5f * std::sin(0.3f * x) * std::cos(0.2f * z), z - n / 2.0f});
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) {
                // Vertices lie row by row, n + 1 to a row, so the quad at x = 2, z = 1 has a =
                // 103, b = 104, c = 204 and d = 205. Both triangles are wound to face up, towards
                // the casts.
                const std::uint32_t a = static_cast<std::uint32_t>(z * (n + 1) + x);
                const std::uint32_t b = a + 1, c = a + n + 1, d = c + 1;
                mesh.indices.insert(mesh.indices.end(), {a, c, b, b, c, d});
            }
    });
    Random::InitState(3);
    // Starting at height 100 and at least 5 units inside the mesh's edge, a cast of 150 passes
    // right through the ground's heights of -0.5 to 0.5, so hit_ratio should be 1.
    std::vector<Vector3> origins;
    for (int i = 0; i < 256; ++i)
        origins.push_back({Random::Range(-45.0f, 45.0f), 100, Random::Range(-45.0f, 45.0f)});
    std::size_t i = 0;
    long long hits = 0;
    for (auto _ : state) {
        auto hit =
            Physics::SphereCast(origins[i++ & 255], 0.3f, {0, -1, 0}, 150, LayerMask::Bit(8), true);
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_ratio"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SphereCastOnGround)->Unit(benchmark::kMicrosecond);

}  // namespace
