#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/physics/BulletPhysicsWorld.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/SphereCollider.h"
#include "host/scene/Behaviour.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"

// Whether a zone and a body touch, for the round and box shapes the game's zones and walkers
// use, on both sides of the surface: well inside, just past a hair's width either side of it
// (where the answer takes the slow road), and clear of it.

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kSpacing = 20.0f;  // between cases: no case sees another
constexpr int kRow = 6;            // cases to a row

class Touched : public Behaviour {
public:
    explicit Touched(std::set<std::string>& out) : out_(&out) {}
    void OnTriggerEnter(Collider& other) override { out_->insert(other.name()); }

private:
    std::set<std::string>* out_;
};

struct Shape {
    enum class Kind { Ball, Capsule, Box } kind = Kind::Ball;
    Vector3 size{1, 1, 1};  // ball: radius in x; capsule: radius, height; box: size
    Vector3 euler{0, 0, 0};
    Vector3 at{0, 0, 0};
};

Shape Ball(float r, Vector3 at = {0, 0, 0}) { return {Shape::Kind::Ball, {r, 0, 0}, {}, at}; }
Shape Capsule(float r, float h, Vector3 at = {0, 0, 0}, Vector3 euler = {}) {
    return {Shape::Kind::Capsule, {r, h, 0}, euler, at};
}
Shape Box(Vector3 size, Vector3 at = {0, 0, 0}, Vector3 euler = {}) {
    return {Shape::Kind::Box, size, euler, at};
}

void Add(GameObject& o, const Shape& s, bool trigger) {
    o.transform().localRotation = Math::Euler(s.euler);
    Collider* c = nullptr;
    switch (s.kind) {
        case Shape::Kind::Ball: {
            auto& b = o.AddComponent<SphereCollider>();
            b.radius = s.size.x;
            c = &b;
            break;
        }
        case Shape::Kind::Capsule: {
            auto& k = o.AddComponent<CapsuleCollider>();
            k.radius = s.size.x;
            k.height = s.size.y;
            c = &k;
            break;
        }
        case Shape::Kind::Box: {
            auto& b = o.AddComponent<BoxCollider>();
            b.size = s.size;
            c = &b;
            break;
        }
    }
    c->isTrigger = trigger;
}

struct Case {
    std::string what;
    Shape zone, body;
    bool touching;
};

// Offsets on a slant, so that the bounds of the two shapes overlap even when the shapes do
// not: a gap along a world axis alone is settled before the shapes are looked at.
const Vector3 kFlat{0.6f, 0, 0.8f};
const Vector3 kRising{0.6f, 0.8f, 0};

TEST(Touch, ZonesAndBodiesTouchExactlyWhereTheirSurfacesMeet) {
    const float in = 0.02f, hair = 0.0005f;
    const float diagonal = 0.70710678f;
    const float margin = 0.04f;  // a box's rounded edges, its core this much inside it
    const Vector3 up{0, 1, 0};
    const std::vector<Case> cases = {
        // Upright capsules side by side: the gap between their axes against the radii.
        {"capsules side by side, inside", Capsule(0.5f, 2), Capsule(0.5f, 2, kFlat * (1 - in)),
         true},
        {"capsules side by side, a hair in", Capsule(0.5f, 2), Capsule(0.5f, 2, kFlat * (1 - hair)),
         true},
        {"capsules side by side, a hair out", Capsule(0.5f, 2),
         Capsule(0.5f, 2, kFlat * (1 + hair)), false},
        {"capsules side by side, clear", Capsule(0.5f, 2), Capsule(0.5f, 2, kFlat * (1 + in)),
         false},
        // One above the other, parallel: only the caps can meet.
        {"capsules cap to cap, inside", Capsule(0.5f, 2), Capsule(0.5f, 2, up + kRising * (1 - in)),
         true},
        {"capsules cap to cap, clear", Capsule(0.5f, 2), Capsule(0.5f, 2, up + kRising * (1 + in)),
         false},
        {"capsules cap to cap from below, clear", Capsule(0.5f, 2),
         Capsule(0.5f, 2, -up - kRising * (1 + in)), false},
        // Crossed: a capsule lying along x, past the upright one's top.
        {"capsules crossed, inside", Capsule(0.5f, 3),
         Capsule(0.3f, 4, up + Vector3{0, 0.6f, 0.8f} * (0.8f - in), {0, 0, 90}), true},
        {"capsules crossed, clear", Capsule(0.5f, 3),
         Capsule(0.3f, 4, up + Vector3{0, 0.6f, 0.8f} * (0.8f + in), {0, 0, 90}), false},
        // A large lying zone (a stadium round a shore) and a walker by its end cap.
        {"walker inside a lying zone's cap", Capsule(6, 30, {}, {90, 0, 0}),
         Capsule(0.3f, 1.6f, Vector3{0, 0, 9} + kFlat * (6.3f - in)), true},
        {"walker past a lying zone's cap", Capsule(6, 30, {}, {90, 0, 0}),
         Capsule(0.3f, 1.6f, Vector3{0, 0, 9} + kFlat * (6.3f + in)), false},
        {"walker deep in a lying zone", Capsule(6, 30, {}, {90, 0, 0}),
         Capsule(0.3f, 1.6f, {2, 1, -7}), true},
        // Balls against capsules and balls.
        {"ball beside a capsule's side, inside", Capsule(0.5f, 3),
         Ball(0.4f, up * 0.5f + kFlat * (0.9f - in)), true},
        {"ball beside a capsule's side, clear", Capsule(0.5f, 3),
         Ball(0.4f, up * 0.5f + kFlat * (0.9f + in)), false},
        {"ball by a capsule's cap, inside", Capsule(0.5f, 3),
         Ball(0.4f, up + kRising * (0.9f - in)), true},
        {"ball by a capsule's cap, clear", Capsule(0.5f, 3), Ball(0.4f, up + kRising * (0.9f + in)),
         false},
        {"capsule round a ball", Ball(2), Capsule(0.3f, 1.6f, {1, -0.5f, 0}), true},
        // A box turned 45 degrees: the face, not the unturned box, decides.
        {"capsule at a turned box's face, inside", Box({2, 2, 2}, {}, {0, 45, 0}),
         Capsule(0.5f, 2, Vector3{diagonal, 0, diagonal} * (1.5f - in)), true},
        {"capsule at a turned box's face, a hair in", Box({2, 2, 2}, {}, {0, 45, 0}),
         Capsule(0.5f, 2, Vector3{diagonal, 0, diagonal} * (1.5f - hair)), true},
        {"capsule at a turned box's face, a hair out", Box({2, 2, 2}, {}, {0, 45, 0}),
         Capsule(0.5f, 2, Vector3{diagonal, 0, diagonal} * (1.5f + hair)), false},
        {"capsule at a turned box's face, clear", Box({2, 2, 2}, {}, {0, 45, 0}),
         Capsule(0.5f, 2, Vector3{diagonal, 0, diagonal} * (1.5f + in)), false},
        {"capsule where the unturned box's corner would be", Box({2, 2, 2}, {}, {0, 45, 0}),
         Capsule(0.2f, 2, {1.05f, 0, 1.05f}), false},
        // A box's edges are rounded by its margin.
        {"capsule along a box's edge, inside", Box({2, 2, 2}),
         Capsule(0.2f, 3,
                 Vector3{1 - margin, 1 - margin, 0} +
                     Vector3{diagonal, diagonal, 0} * (0.2f + margin - in),
                 {90, 0, 0}),
         true},
        {"capsule along a box's edge, clear", Box({2, 2, 2}),
         Capsule(0.2f, 3,
                 Vector3{1 - margin, 1 - margin, 0} +
                     Vector3{diagonal, diagonal, 0} * (0.2f + margin + in),
                 {90, 0, 0}),
         false},
        {"ball off a box's corner", Box({2, 2, 2}), Ball(0.1f, {1.05f, 1.05f, 1.05f}), false},
        {"ball at a box's face", Box({2, 2, 2}), Ball(0.1f, {1.1f - in, 0.3f, 0.3f}), true},
        {"walker wholly in a market zone", Box({8, 2, 3}, {}, {0, 30, 0}),
         Capsule(0.3f, 1.6f, {1, 0, 0.5f}), true},
        {"walker lying across a box's top", Box({2, 2, 2}),
         Capsule(0.2f, 6, {0, 1.2f - in, 0}, {0, 0, 90}), true},
        // The body is the box: the zone is round.
        {"box by a round zone, inside", Ball(1),
         Box({1, 1, 1}, Vector3{0.5f - margin, 0.5f - margin, 0} + kRising * (1 + margin - in)),
         true},
        {"box by a round zone, clear", Ball(1),
         Box({1, 1, 1}, Vector3{0.5f - margin, 0.5f - margin, 0} + kRising * (1 + margin + in)),
         false},
    };

    CapturingLogSink log;
    LogSink* previous = Log::SetSink(&log);
    std::vector<std::set<std::string>> touched(cases.size());
    {
        BulletPhysicsWorld physics;
        Scene scene;
        scene.SetSystem(Scene::Phase::Physics, &physics);
        scene.MakeCurrent();
        scene.Load([&](Scene& s) {
            for (std::size_t i = 0; i < cases.size(); ++i) {
                const Vector3 spot{kSpacing * static_cast<float>(i % kRow), 0,
                                   kSpacing * static_cast<float>(i / kRow)};
                GameObject& zone = s.CreateObject("zone");
                zone.transform().localPosition = spot + cases[i].zone.at;
                Add(zone, cases[i].zone, true);
                zone.AddComponent<Touched>(touched[i]);
                GameObject& body = s.CreateObject("body");
                body.transform().localPosition = spot + cases[i].body.at;
                Add(body, cases[i].body, false);
            }
        });
        scene.Step(kDt);
    }
    Log::SetSink(previous);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(touched[i].count("body") == 1, cases[i].touching) << cases[i].what;
    EXPECT_EQ(log.Count(LogSink::Level::Error), 0);
}

}  // namespace
