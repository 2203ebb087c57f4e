/*
 * Drives the engine's physics through a running scene and checks sphere overlaps, casts and
 * trigger events. The usual path is to build objects inside Scene::Load, change some of them, call
 * Scene::Step to run a frame with its physics phase, then ask the static Physics queries or read
 * the recorded events. Those queries go to the current scene, so a scene must be made current,
 * with its physics world set, before it loads. Event strings end in the frame number, so comparing
 * vectors checks order and timing together. A captured log shows which bad input was reported.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/physics/BulletPhysicsWorld.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/MeshCollider.h"
#include "host/physics/Physics.h"
#include "host/physics/SphereCollider.h"
#include "host/scene/Behaviour.h"
#include "host/scene/LayerMask.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "host/services/Random.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kGround = 8;
// Used for the bad-input cases. NaN compares false with every number, itself included, so a plain
// test such as radius <= 0 would let it through.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Writes every trigger event it receives as "object[tag] enter|exit other@frame".
class TriggerLog : public Behaviour {
public:
    // The list is kept by address and not owned, so it must outlive the behaviour. The tag tells
    // apart several logs on one object: name "walker" with tag ".first" writes "walker.first enter
    // zone@77".
    TriggerLog(std::vector<std::string>& out, std::string tag = "")
        : out_(&out), tag_(std::move(tag)) {}
    // Optional hook that runs after the enter has been written. A handler that switches objects
    // off therefore logs its own enter before any exit it causes.
    std::function<void(TriggerLog&, Collider&)> onEnter;

    void OnTriggerEnter(Collider& other) override {
        Write("enter", other);
        if (onEnter) onEnter(*this, other);
    }
    void OnTriggerExit(Collider& other) override { Write("exit", other); }

private:
    void Write(const char* what, Collider& other) {
        out_->push_back(name() + tag_ + " " + what + " " + other.name() + "@" +
                        std::to_string(scene().frameCount()));
    }
    std::vector<std::string>* out_;
    std::string tag_;
};

// Moves its object by a fixed step every Update.
class Mover : public Behaviour {
public:
    // The step is per frame, not per second, and the frame time is ignored. A walker's place
    // therefore follows from the count of Updates alone, which the frame numbers expected by the
    // tests rely on.
    explicit Mover(Vector3 step) : step_(step) {}

protected:
    void Update() override { transform().Translate(step_); }

private:
    Vector3 step_;
};

// Keeps the order of the query result and sorts nothing, because several tests check that order
// itself.
std::vector<std::string> Names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (const Collider* c : cs) out.push_back(c->name());
    return out;
}

// A flat square of two triangles at local y = 0, `half` units from the centre to each side.
void MakeQuad(MeshCollider& m, float half) {
    // Writes the public fields directly, which is enough while the object is still being built.
    // Once the collider has joined, a new mesh has to go through SetMesh to be noticed.
    m.vertices = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
    // Both triangles wind so that their cross product points to +y. For the first, (v2 - v0) x (v1
    // - v0) = (0, 4 * half * half, 0). The face normal is up, matching the up normals the cast
    // tests expect.
    m.indices = {0, 2, 1, 0, 3, 2};
}

// Shared set-up: a scene with a physics world, a log sink that records messages, and helpers that
// build common objects. Members are destroyed in reverse order, so the scene goes first, while the
// world and the event list its behaviours point to still exist.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink is global, so the earlier one is remembered and put back in TearDown. Otherwise
        // later tests would log into a destroyed member.
        previousSink_ = Log::SetSink(&log);
        // The world is set before any Load, because colliders look for it when they join. Without
        // one they only warn and stay out, as PhysicsWithoutWorld shows.
        scene.SetSystem(Scene::Phase::Physics, &physics);
        scene.MakeCurrent();
        LayerMask::SetLayerName(kGround, "Ground");
    }
    void TearDown() override { Log::SetSink(previousSink_); }

    // Objects are configured inside a build, so that colliders join with their real fields.
    GameObject& Ball(Scene& s, const std::string& name, Vector3 at, float radius = 0.5f,
                     int layer = 0, bool trigger = false, Transform* parent = nullptr) {
        GameObject& o = s.CreateObject(name, parent);
        // The position is local. With a parent given, the ball lands at this offset from the
        // parent, not at a world position.
        o.transform().localPosition = at;
        o.layer = layer;
        auto& c = o.AddComponent<SphereCollider>();
        c.radius = radius;
        c.isTrigger = trigger;
        return o;
    }
    GameObject& Zone(Scene& s, const std::string& name, Vector3 at, Vector3 size) {
        GameObject& o = s.CreateObject(name);
        o.transform().localPosition = at;
        auto& c = o.AddComponent<BoxCollider>();
        c.size = size;
        c.isTrigger = true;
        // The zone's own log is added here, ahead of any that a test adds later. Ball adds none,
        // so a test whose balls should report events attaches a log itself.
        o.AddComponent<TriggerLog>(events);
        return o;
    }
    GameObject& Ground(Scene& s, const std::string& name, Vector3 at, float half) {
        GameObject& o = s.CreateObject(name);
        o.transform().localPosition = at;
        o.layer = kGround;
        MakeQuad(o.AddComponent<MeshCollider>(), half);
        return o;
    }
    // With the tiny default radius this is nearly a point test, good to about 0.01 units. It finds
    // triggers as well as solid colliders, since it leaves the query's mask and trigger choice at
    // their defaults.
    bool Found(Vector3 at, float radius = 0.01f) {
        return !Physics::OverlapSphere(at, radius).empty();
    }

    CapturingLogSink log;
    LogSink* previousSink_ = nullptr;
    std::vector<std::string> events;
    BulletPhysicsWorld physics;  // declared before the scene: it outlives it
    Scene scene;
};

// ---- overlap ----------------------------------------------------------------------------

TEST_F(PhysicsTest, OverlapListsCollidersInCreationOrderWhateverTheirPlaceOrKind) {
    // Creation order differs here from both alphabetical order and order by distance, so a result
    // sorted in either of those ways would fail.
    GameObject* second = nullptr;
    scene.Load([&](Scene& s) {
        Ball(s, "e", {3, 0, 0});
        second = &Ball(s, "b", {-2, 0, 0});
        s.CreateObject("box").AddComponent<BoxCollider>();
        GameObject& cap = s.CreateObject("capsule");
        cap.transform().localPosition = {1, 0, 1};
        cap.AddComponent<CapsuleCollider>();
        Ground(s, "ground", {0, -0.2f, 0}, 5);
        Ball(s, "a", {-1, 0, 0});
        Ball(s, "far", {30, 0, 0});
    });
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 4)),
              (std::vector<std::string>{"e", "b", "box", "capsule", "ground", "a"}));
    // The ground at y = -0.2 is 0.7 below this probe of radius 0.6 and drops out. The balls "b"
    // and "a" are each about 0.71 away, within 0.5 + 0.6.
    EXPECT_EQ(Names(Physics::OverlapSphere({-1.5f, 0.5f, 0}, 0.6f)),
              (std::vector<std::string>{"b", "a"}));

    // A pooled object that comes back keeps its place in the order.
    second->SetActive(false);
    // No Step comes before this query: switching an object off takes its collider out at once.
    EXPECT_EQ(Names(Physics::OverlapSphere({-1.5f, 0.5f, 0}, 0.6f)),
              (std::vector<std::string>{"a"}));
    second->SetActive(true);
    scene.Step(kDt);
    EXPECT_EQ(Names(Physics::OverlapSphere({-1.5f, 0.5f, 0}, 0.6f)),
              (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(log.Count(LogSink::Level::Error), 0);
}

TEST_F(PhysicsTest, OverlapKeepsOnlyTheMaskedLayersAndTriggersWhenAsked) {
    struct Case {
        int layer;
        bool trigger;
        std::uint32_t mask;
        bool includeTriggers;
        bool found;
    };
    // A collider is found when its layer's bit is in the mask and it is either solid or triggers
    // are asked for. Layer 31 uses the top bit of the 32-bit mask, and a mask of 0 matches
    // nothing, not everything.
    const std::vector<Case> cases = {
        {0, false, LayerMask::Everything, true, true},
        {10, false, LayerMask::Bit(10), true, true},
        {10, false, LayerMask::Bit(11), true, false},
        {13, false, LayerMask::Bit(13) | LayerMask::Bit(14), false, true},
        {14, false, LayerMask::Everything & ~LayerMask::Bit(14), true, false},
        {31, false, LayerMask::Bit(31), true, true},
        {kGround, false, LayerMask::GetMask("Ground"), true, true},
        {5, true, LayerMask::Bit(5), true, true},
        {5, true, LayerMask::Bit(5), false, false},
        {0, true, LayerMask::Everything, false, false},
        {0, false, 0u, true, false},
    };
    // Balls stand 10 apart and the probes have radius 1, so each probe can reach only the ball of
    // its own case and the hit count is 0 or 1.
    scene.Load([&](Scene& s) {
        for (std::size_t i = 0; i < cases.size(); ++i)
            Ball(s, "c" + std::to_string(i), {10.0f * static_cast<float>(i), 0, 0}, 0.5f,
                 cases[i].layer, cases[i].trigger);
    });
    scene.Step(kDt);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const auto hits = Physics::OverlapSphere({10.0f * static_cast<float>(i), 0.3f, 0}, 1.0f,
                                                 c.mask, c.includeTriggers);
        EXPECT_EQ(hits.size(), c.found ? 1u : 0u) << "case " << i << " layer " << c.layer;
    }
}

TEST_F(PhysicsTest, OverlapMatchesEachShapeAsItsObjectTurnsScalesAndOffsetsIt) {
    // Each case stands at its own spot; probes are small balls at offsets from it.
    struct Case {
        std::string what;
        std::function<void(Scene&, GameObject&)> build;
        std::vector<Vector3> inside;
        std::vector<Vector3> outside;
    };
    const std::vector<Case> cases = {
        {"sphere under a parent scaled 2",
         [](Scene& s, GameObject& root) {
             // The parent's scale reaches the child's radius: 1 * 2 = 2, so 1.9 is inside and 2.1
             // outside. The point (1.5, 1.5, 0) is about 2.12 away and shows that the shape is
             // round, not a box of half size 2.
             root.transform().localScale = {2, 2, 2};
             s.CreateObject("ball", &root.transform()).AddComponent<SphereCollider>().radius = 1;
         },
         {{1.9f, 0, 0}, {0, -1.9f, 0}},
         {{2.1f, 0, 0}, {1.5f, 1.5f, 0}}},
        {"sphere with non-uniform scale takes the largest",
         [](Scene&, GameObject& root) {
             // A sphere stays a sphere under uneven scale and takes the largest factor, max(1, 3,
             // 1) = 3. The probe at x = 2.9 is therefore inside although the x scale is 1.
             root.transform().localScale = {1, 3, 1};
             root.AddComponent<SphereCollider>().radius = 1;
         },
         {{2.9f, 0, 0}},
         {{3.1f, 0, 0}}},
        {"box turned 90 degrees about y",
         [](Scene&, GameObject& root) {
             // The quarter turn brings the long x side onto z. The box then reaches 2 along z and
             // only 0.5 along x.
             root.transform().localRotation = Math::Euler(0, 90, 0);
             root.AddComponent<BoxCollider>().size = {4, 1, 1};
         },
         {{0, 0, 1.9f}, {0, 0, -1.9f}},
         {{1.9f, 0, 0}, {0, 0, 2.1f}}},
        {"box scaled per axis",
         [](Scene&, GameObject& root) {
             root.transform().localScale = {1, 1, 3};
             root.AddComponent<BoxCollider>().size = {1, 1, 1};
         },
         {{0, 0, 1.4f}},
         {{0, 0, 1.6f}, {0.6f, 0, 0}}},
        {"capsule along y, height includes the caps",
         [](Scene&, GameObject& root) {
             auto& c = root.AddComponent<CapsuleCollider>();
             c.radius = 0.5f;
             // Height 3 with radius 0.5 leaves a straight part from y = -1 to 1, with a half ball
             // at each end. The point (0.45, 1.45, 0) is about 0.64 from the cap centre (0, 1, 0),
             // so it misses the rounded corner that a cylinder would fill.
             c.height = 3;
         },
         {{0, 1.4f, 0}, {0.45f, 1, 0}},
         {{0, 1.6f, 0}, {0.6f, 0, 0}, {0.45f, 1.45f, 0}}},
        {"centre offset turns with the object",
         [](Scene&, GameObject& root) {
             // Half a turn about x carries the centre offset (0, 2, 0) to (0, -2, 0). Neither the
             // unturned place nor the object's own origin may be hit.
             root.transform().localRotation = Math::Euler(180, 0, 0);
             auto& c = root.AddComponent<SphereCollider>();
             c.center = {0, 2, 0};
             c.radius = 0.5f;
         },
         {{0, -2, 0}},
         {{0, 2, 0}, {0, 0, 0}}},
        {"mesh under a moved, scaled island",
         [](Scene& s, GameObject& root) {
             GameObject& g = s.CreateObject("ground", &root.transform());
             g.transform().localPosition = {0, 5, 0};
             // The quad's half size of 2 becomes 6, so x = 5.9 lies on it and 6.1 is past the
             // edge. The mesh is a thin surface: probes 0.005 above and below touch it, while one
             // 0.1 above does not.
             g.transform().localScale = {3, 1, 3};
             MakeQuad(g.AddComponent<MeshCollider>(), 2);
         },
         {{5.9f, 5.005f, 0}, {0, 4.995f, -5.9f}},
         {{6.1f, 5, 0}, {0, 5.1f, 0}, {0, 0, 0}}},
    };
    std::vector<Vector3> spots;
    scene.Load([&](Scene& s) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            GameObject& root = s.CreateObject(cases[i].what);
            // Spots lie 100 apart along z, far beyond the reach of the largest shape, so a probe
            // cannot meet the shape of another case.
            spots.push_back({0, 0, 100.0f * static_cast<float>(i)});
            // The place is set before the case builds, and the cases change only rotation, scale
            // and children. A case that set the root's position would break the link to its spot.
            root.transform().localPosition = spots.back();
            cases[i].build(s, root);
        }
    });
    scene.Step(kDt);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        for (Vector3 p : cases[i].inside)
            EXPECT_TRUE(Found(spots[i] + p))
                << cases[i].what << " at " << p.x << "," << p.y << "," << p.z;
        for (Vector3 p : cases[i].outside)
            EXPECT_FALSE(Found(spots[i] + p))
                << cases[i].what << " at " << p.x << "," << p.y << "," << p.z;
    }
    EXPECT_EQ(log.Count(LogSink::Level::Error), 0);
}

TEST_F(PhysicsTest, OverlapSeesAMovedObjectFromTheNextPhysicsPhase) {
    GameObject* parent = nullptr;
    scene.Load([&](Scene& s) {
        parent = &s.CreateObject("parent");
        Ball(s, "child", {0, 0, 0}, 0.5f, 0, false, &parent->transform());
    });
    // Writing a transform does not touch the world. Queries answer from the state last read, which
    // here comes from the Load itself, as no Step has run yet.
    parent->transform().localPosition = {10, 0, 0};
    EXPECT_TRUE(Found({0, 0, 0}));  // still where the last phase left it
    EXPECT_FALSE(Found({10, 0, 0}));
    scene.Step(kDt);
    EXPECT_FALSE(Found({0, 0, 0}));
    EXPECT_TRUE(Found({10, 0, 0}));

    // A radius changed in play is picked up too.
    parent->transform().GetChild(0)->gameObject().GetComponent<SphereCollider>()->radius = 2;
    scene.Step(kDt);
    // The ball is at x = 10, so radius 2 reaches x = 12. With the earlier radius of 0.5 it would
    // end at 10.5 and this probe would miss.
    EXPECT_TRUE(Found({11.9f, 0, 0}));
}

// A body that stood still for many phases is not read again until something it hangs on
// changes: a grandparent's place or turn, a new parent, its own centre.
TEST_F(PhysicsTest, AStillBodyFollowsAnyChangeUpItsChain) {
    GameObject *top = nullptr, *middle = nullptr, *other = nullptr, *child = nullptr;
    scene.Load([&](Scene& s) {
        top = &s.CreateObject("top");
        middle = &s.CreateObject("middle", &top->transform());
        middle->transform().localPosition = {0, 0, 5};
        other = &s.CreateObject("other");
        other->transform().localPosition = {-20, 0, 0};
        child = &Ball(s, "child", {0, 0, 0}, 0.5f, 0, false, &middle->transform());
    });
    // Enough phases without a change for the body to count as still, so the changes below test how
    // it is noticed again.
    for (int i = 0; i < 10; ++i) scene.Step(kDt);
    ASSERT_TRUE(Found({0, 0, 5}));

    // The changes add up, so their order matters: each expected place assumes all the earlier
    // changes. Moving the grandparent gives (10, 0, 0) + (0, 0, 5) = (10, 0, 5), and the next case
    // starts from there.
    const struct {
        const char* what;
        std::function<void()> change;
        Vector3 now;
    } cases[] = {
        {"the grandparent moves",
         [&] {
             top->transform().localPosition = {10, 0, 0};
         },
         {10, 0, 5}},
        {"the grandparent turns",
         [&] {
             // A quarter turn about y takes the middle object's offset (0, 0, 5) to (5, 0, 0).
             // Added to the grandparent's x = 10, that puts the ball at x = 15.
             top->transform().localRotation = Math::Euler({0, 90, 0});
         },
         {15, 0, 0}},
        // The ball stays put and grows to a radius of 1.
        {"the parent is scaled",
         [&] {
             middle->transform().localScale = {2, 2, 2};
         },
         {15, 0.9f, 0}},
        {"its centre moves",
         [&] {
             // The parent's scale of 2 applies to the centre too, so it sits at y = 2. With the
             // radius of 1 the ball ends at y = 3, just above the probe at 2.9. Under the unscaled
             // parent that follows, the centre is at y = 1 and the radius 0.5, which puts the top
             // at 1.5.
             child->GetComponent<SphereCollider>()->center = {0, 1, 0};
         },
         {15, 2.9f, 0}},
        {"it hangs on another parent",
         [&] { child->transform().SetParent(&other->transform(), false); },
         {-20, 1.4f, 0}},
        {"that parent moves back",
         [&] {
             other->transform().localPosition = {0, 0, 0};
         },
         {0, 1.4f, 0}},
    };
    for (const auto& c : cases) {
        // The new place must be empty beforehand. Otherwise the check after the change could pass
        // without the body having moved.
        EXPECT_FALSE(Found(c.now)) << "before " << c.what;
        c.change();
        for (int i = 0; i < 3; ++i) scene.Step(kDt);
        EXPECT_TRUE(Found(c.now)) << c.what;
    }
}

TEST_F(PhysicsTest, InactiveObjectsAndDisabledCollidersTakeNoPart) {
    GameObject* asleep = nullptr;
    GameObject* parent = nullptr;
    GameObject* plain = nullptr;
    scene.Load([&](Scene& s) {
        asleep = &Ball(s, "asleep", {0, 0, 0});
        asleep->SetActive(false);  // never woken
        parent = &s.CreateObject("parent");
        Ball(s, "child", {5, 0, 0}, 0.5f, 0, false, &parent->transform());
        plain = &Ball(s, "plain", {10, 0, 0});
    });
    scene.Step(kDt);
    EXPECT_FALSE(Found({0, 0, 0}));
    // The count holds "child" and "plain" only. An object switched off during the build has not
    // joined at all.
    EXPECT_EQ(physics.colliderCount(), 2u);

    // Leaving by an inactive parent and leaving by a disabled collider are both seen by queries
    // before the next phase.
    parent->SetActive(false);
    plain->GetComponent<SphereCollider>()->SetEnabled(false);
    EXPECT_FALSE(Found({5, 0, 0}));
    EXPECT_FALSE(Found({10, 0, 0}));
    scene.Step(kDt);
    EXPECT_EQ(physics.colliderCount(), 0u);

    asleep->SetActive(true);  // first wake: joins at once, where it stands
    parent->SetActive(true);
    plain->GetComponent<SphereCollider>()->SetEnabled(true);
    // Returning is immediate for queries as well. Trigger events differ: an enter waits for the
    // next physics phase, which other tests here check.
    EXPECT_TRUE(Found({0, 0, 0}));
    EXPECT_TRUE(Found({5, 0, 0}));
    EXPECT_TRUE(Found({10, 0, 0}));
    EXPECT_EQ(physics.colliderCount(), 3u);
}

TEST_F(PhysicsTest, NewTrianglesCountFromTheNextPhaseAfterSetMesh) {
    MeshCollider* mesh = nullptr;
    scene.Load([&](Scene& s) {
        mesh = Ground(s, "ground", {0, 0, 0}, 1).GetComponent<MeshCollider>();
    });
    EXPECT_FALSE(Found({1.5f, 0, 0}));
    // Vertex 1 moves from (1, 0, -1) to (3, 0, -1). Were the edit read, the first triangle would
    // cover the probe at (1.5, 0, -0.9), so a miss proves that the mesh built earlier is still in
    // use.
    mesh->vertices[1].x = 3;  // edits in place are not seen
    scene.Step(kDt);
    EXPECT_FALSE(Found({1.5f, 0, -0.9f}));

    std::vector<Vector3> wide = {{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}};
    mesh->SetMesh(wide, {0, 2, 1, 0, 3, 2});
    // SetMesh only marks the change. The physics phase takes it up, so the old quad, which ends at
    // x = 1, still answers here.
    EXPECT_FALSE(Found({1.5f, 0, 0}));
    scene.Step(kDt);
    EXPECT_TRUE(Found({1.5f, 0, 0}));

    // Index 7 is past the four vertices, so the whole mesh is refused and the collider drops out.
    // The former good mesh is not kept: even the middle finds nothing. The message gives the
    // position in the index list, then the value.
    mesh->SetMesh(wide, {0, 2, 7});
    scene.Step(kDt);
    EXPECT_FALSE(Found({0, 0, 0}));
    EXPECT_TRUE(log.Contains(LogSink::Level::Error, "MeshCollider on 'ground': index 2 (7)"));
}

TEST_F(PhysicsTest, CollidersOnOneObjectNeverTouchEachOther) {
    scene.Load([&](Scene& s) {
        GameObject& o = s.CreateObject("deer");
        o.AddComponent<CapsuleCollider>();
        // This trigger sits on top of the deer's own capsule, so the two would make a pair if
        // colliders of one object were not left out.
        o.AddComponent<SphereCollider>().isTrigger = true;
        o.AddComponent<TriggerLog>(events);
        Ball(s, "hunter", {0.8f, 0, 0}).AddComponent<TriggerLog>(events);
    });
    scene.Step(kDt);
    // Only the deer's trigger meets the hunter; its own capsule is no contact.
    EXPECT_EQ(events, (std::vector<std::string>{"deer enter hunter@1", "hunter enter deer@1"}));
    // The hunter and the deer's capsule are both solid, and a pair needs a trigger to count, so
    // the sphere and the hunter are the single contact.
    EXPECT_EQ(physics.contactCount(), 1u);
}

TEST_F(PhysicsTest, GroundMeshesMakeNoTriggerContacts) {
    scene.Load([&](Scene& s) {
        Zone(s, "zone", {0, 0, 0}, {2, 2, 2});
        Ground(s, "ground", {0, 0, 0}, 10);  // cuts through the zone
        Ball(s, "walker", {0, 0.5f, 0}).AddComponent<TriggerLog>(events);
    });
    scene.Step(kDt);
    EXPECT_EQ(events, (std::vector<std::string>{"zone enter walker@1", "walker enter zone@1"}));
    // Leaving meshes out of trigger pairs does not hide them from queries. The mesh is listed here
    // at its place in creation order.
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 0.1f)),
              (std::vector<std::string>{"zone", "ground", "walker"}));
}

// ---- casts ------------------------------------------------------------------------------

TEST_F(PhysicsTest, DownwardSphereCastFindsGroundThroughTheMaskAndTriggerChoice) {
    scene.Load([&](Scene& s) {
        GameObject& island = s.CreateObject("island");
        island.transform().localPosition = {20, 0, 0};
        // Passing false keeps the local position, so the ground moves along to the island at x =
        // 20. It covers x from 10 to 30, which is why the cast at x = 31 with radius 0.5 misses
        // it.
        Ground(s, "ground", {0, 0, 0}, 10).transform().SetParent(&island.transform(), false);
        GameObject& rock = s.CreateObject("rock");  // layer 0, stands on the ground
        rock.transform().localPosition = {20, 3, 0};
        // Centred at y = 3 and 6 high, the rock tops out at y = 6.
        rock.AddComponent<BoxCollider>().size = {2, 6, 2};
        // It shares the ground's layer, so the mask alone cannot leave it out and only the trigger
        // choice can. Its top is at y = 52.
        Ball(s, "mist", {24, 50, 0}, 2, kGround, true);  // a trigger on the ground layer
        GameObject& slope = s.CreateObject("slope");     // tilted 30 degrees about z
        slope.transform().localPosition = {60, 0, 0};
        slope.transform().localRotation = Math::Euler(0, 0, 30);
        slope.layer = kGround;
        MakeQuad(slope.AddComponent<MeshCollider>(), 10);
    });
    scene.Step(kDt);
    const std::uint32_t ground = LayerMask::GetMask("Ground");
    ASSERT_NE(ground, 0u);
    const Vector3 down{0, -1, 0};
    // The distance is how far the sphere's centre travels, while the point lies on the surface
    // that was hit. From y = 100 with radius 0.5, the centre stops at 0.5 above the ground for a
    // distance of 99.5, at 6.5 above the rock's base level for 93.5, and at 52.5 on the mist for
    // 47.5.
    struct Case {
        std::string what;
        Vector3 origin;
        float radius;
        std::uint32_t mask;
        bool triggers;
        float maxDistance;
        std::string hit;  // empty: nothing
        float distance;
        Vector3 point;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Case> cases = {
        {"ground only", {20, 100, 0}, 0.5f, ground, true, 150, "ground", 99.5f, {20, 0, 0}},
        {"every layer stops on the rock",
         {20, 100, 0},
         0.5f,
         LayerMask::Everything,
         true,
         150,
         "rock",
         93.5f,
         {20, 6, 0}},
        {"trigger in the way, triggers included",
         {24, 100, 0},
         0.5f,
         ground,
         true,
         150,
         "mist",
         47.5f,
         {24, 52, 0}},
        {"trigger in the way, triggers left out",
         {24, 100, 0},
         0.5f,
         ground,
         false,
         150,
         "ground",
         99.5f,
         {24, 0, 0}},
        {"ground too far", {20, 100, 0}, 0.5f, ground, true, 90, "", 0, {}},
        {"unlimited reach", {20, 100, 0}, 0.5f, ground, true, inf, "ground", 99.5f, {20, 0, 0}},
        {"past the edge of the ground", {31, 100, 0}, 0.5f, ground, true, 150, "", 0, {}},
        {"a ray is a cast of radius 0",
         {25, 100, 3},
         0,
         ground,
         true,
         150,
         "ground",
         100,
         {25, 0, 3}},
    };
    for (const Case& c : cases) {
        // The direction is three units long on purpose. Expected distances stay in world units, so
        // the length of the direction must affect neither the distance nor the reach.
        const auto hit =
            Physics::SphereCast(c.origin, c.radius, down * 3.0f, c.maxDistance, c.mask, c.triggers);
        if (c.hit.empty()) {
            EXPECT_FALSE(hit.has_value()) << c.what << ": hit " << hit->collider->name();
            continue;
        }
        // An ASSERT and not an EXPECT, since the lines below read through the optional and must
        // not run when it is empty.
        ASSERT_TRUE(hit.has_value()) << c.what;
        EXPECT_EQ(hit->collider->name(), c.hit) << c.what;
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f) << c.what;
        EXPECT_NEAR(glm::distance(hit->point, c.point), 0, 1e-3f) << c.what;
        if (c.hit != "mist") {
            EXPECT_NEAR(glm::distance(hit->normal, Vector3(0, 1, 0)), 0, 1e-3f) << c.what;
        }
    }

    // On the slope the normal leans with the ground and the point lies on it.
    const auto hit = Physics::SphereCast({60, 100, 0}, 0.5f, down, 150, ground, true);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->name(), "slope");
    const Vector3 slopeUp = Math::Euler(0, 0, 30) * Vector3(0, 1, 0);
    EXPECT_NEAR(glm::distance(hit->normal, slopeUp), 0, 1e-3f);
    // A sphere touches a slope beside its path, not straight below: the point is offset by radius
    // * normal, here 0.5 * 0.5 = 0.25 sideways. The check therefore asks only that the point lie
    // in the slope's plane. The ray below has no radius and meets x = 60 exactly.
    EXPECT_NEAR(glm::dot(hit->point - Vector3(60, 0, 0), slopeUp), 0, 1e-3f);
    const auto ray = Physics::Raycast({60, 100, 0}, down, 150, ground, true);
    ASSERT_TRUE(ray.has_value());
    EXPECT_NEAR(glm::distance(ray->point, Vector3(60, 0, 0)), 0, 1e-3f);
    EXPECT_EQ(log.Count(LogSink::Level::Error), 0);
}

// Both grounds cover the same square, so each cast meets them at the same distance, 9.5. The
// collider created first has to win, or the result would depend on the order of the inner search.
TEST_F(PhysicsTest, CastTiesGoToTheEarlierCollider) {
    scene.Load([&](Scene& s) {
        Ground(s, "first", {0, 0, 0}, 5);
        Ground(s, "second", {0, 0, 0}, 5);
    });
    for (float x : {-3.0f, 0.0f, 2.0f}) {
        const auto hit = Physics::SphereCast({x, 10, 0}, 0.5f, {0, -1, 0}, 20);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider->name(), "first");
    }
}

TEST_F(PhysicsTest, BadQueryArgumentsAreReportedAndFindNothing) {
    // The ground lies within reach of the cast cases, so a query that went ahead in spite of its
    // bad argument could find something and fail the test.
    scene.Load([&](Scene& s) { Ground(s, "ground", {0, 0, 0}, 50); });
    struct Case {
        std::string what;
        std::function<bool()> run;  // true when it found something
        std::string message;
    };
    const std::vector<Case> cases = {
        {"negative overlap radius",
         [] {
             return !Physics::OverlapSphere({0, 0, 0}, -1).empty();
         },
         "Physics.OverlapSphere: radius -1"},
        {"NaN overlap centre",
         [] {
             return !Physics::OverlapSphere({kNaN, 0, 0}, 1).empty();
         },
         "Physics.OverlapSphere: the position (nan, 0, 0)"},
        {"NaN cast radius",
         [] {
             return Physics::SphereCast({0, 10, 0}, kNaN, {0, -1, 0}, 20).has_value();
         },
         "Physics.SphereCast: radius nan"},
        {"zero direction",
         [] {
             return Physics::SphereCast({0, 10, 0}, 0.5f, {0, 0, 0}, 20).has_value();
         },
         "Physics.SphereCast: direction (0, 0, 0)"},
        {"NaN direction",
         [] {
             return Physics::Raycast({0, 10, 0}, {0, kNaN, 0}, 20).has_value();
         },
         "Physics.Raycast: direction"},
        {"negative distance",
         [] {
             return Physics::SphereCast({0, 10, 0}, 0.5f, {0, -1, 0}, -5).has_value();
         },
         "Physics.SphereCast: maxDistance -5"},
    };
    for (const Case& c : cases) {
        // Cleared for each case so that a message left by an earlier one cannot satisfy the check.
        log.entries.clear();
        EXPECT_FALSE(c.run()) << c.what;
        EXPECT_TRUE(log.Contains(LogSink::Level::Error, c.message)) << c.what;
    }
}

// A plain TEST, because the fixture would set a physics world. The collider warns once the scene
// loads, a query reports an error and returns an empty list, and Step must run through without a
// physics system.
TEST(PhysicsWithoutWorld, QueriesReportTheMissingWorldAndCollidersSitOut) {
    CapturingLogSink log;
    LogSink* previous = Log::SetSink(&log);
    {
        Scene scene;
        scene.MakeCurrent();
        scene.Load([](Scene& s) { s.CreateObject("lonely").AddComponent<SphereCollider>(); });
        EXPECT_TRUE(log.Contains(LogSink::Level::Warning, "SphereCollider on 'lonely'"));
        EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1).empty());
        EXPECT_TRUE(log.Contains(LogSink::Level::Error,
                                 "Physics.OverlapSphere: the current scene has no physics world"));
        scene.Step(kDt);
    }
    Log::SetSink(previous);
}

// ---- bad colliders ----------------------------------------------------------------------

TEST_F(PhysicsTest, BadCollidersAreReportedOnceByNameAndSitOut) {
    struct Case {
        std::string name;
        std::function<void(GameObject&)> build;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"zero", [](GameObject& o) { o.AddComponent<SphereCollider>().radius = 0; },
         "radius 0 is not"},
        {"negative", [](GameObject& o) { o.AddComponent<SphereCollider>().radius = -1; },
         "radius -1 is not"},
        {"nan", [](GameObject& o) { o.AddComponent<CapsuleCollider>().radius = kNaN; },
         "radius nan is not"},
        {"flat box",
         [](GameObject& o) {
             o.AddComponent<BoxCollider>().size = {1, 0, 1};
         },
         "size (1, 0, 1)"},
        {"short capsule", [](GameObject& o) { o.AddComponent<CapsuleCollider>().height = -1; },
         "height -1"},
        {"empty mesh", [](GameObject& o) { o.AddComponent<MeshCollider>(); }, "no triangles"},
        {"ragged mesh",
         [](GameObject& o) {
             auto& m = o.AddComponent<MeshCollider>();
             MakeQuad(m, 1);
             // Leaves 5 of the 6 indices, which is not a whole number of triangles.
             m.indices.pop_back();
         },
         "index count 5"},
        {"mesh past its vertices",
         [](GameObject& o) {
             auto& m = o.AddComponent<MeshCollider>();
             MakeQuad(m, 1);
             m.indices[4] = 9;
         },
         "index 4 (9) is past the last of 4 vertices"},
        {"lost",
         [](GameObject& o) {
             o.transform().localPosition = {kNaN, 0, 0};
             o.AddComponent<SphereCollider>();
         },
         "position (nan, 0, 0) is not finite"},
        {"squashed",
         [](GameObject& o) {
             o.transform().localScale = {1, 0, 1};
             // As a trigger over the walker, this box would make a contact if it joined, which
             // gives the final contact count of 0 its meaning.
             o.AddComponent<BoxCollider>().isTrigger = true;
         },
         "scale (1, 0, 1)"},
        {"trigger mesh",
         [](GameObject& o) {
             auto& m = o.AddComponent<MeshCollider>();
             // The mesh itself is valid, so the trigger flag is the only reason to refuse it.
             MakeQuad(m, 1);
             m.isTrigger = true;
         },
         "a triangle mesh cannot be a trigger"},
        {"layer 40",
         [](GameObject& o) {
             o.layer = 40;
             o.AddComponent<SphereCollider>();
         },
         "layer 40 is outside 0-31"},
    };
    scene.Load([&](Scene& s) {
        for (const Case& c : cases) c.build(s.CreateObject(c.name));
        Ball(s, "walker", {0, 0, 0});  // stands in all of them
    });
    // Several phases, because a collider that stays bad must be reported once and not again in
    // every phase.
    for (int i = 0; i < 5; ++i) scene.Step(kDt);
    for (const Case& c : cases) {
        // Matches on the quoted object name, so each error is credited to its own case. The
        // message text is checked for each match, and the count then shows that there was exactly
        // one.
        int count = 0;
        for (const auto& e : log.entries)
            if (e.level == LogSink::Level::Error &&
                e.text.find("on '" + c.name + "'") != std::string::npos) {
                ++count;
                EXPECT_NE(e.text.find(c.message), std::string::npos) << e.text;
            }
        EXPECT_EQ(count, 1) << c.name;
    }
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 3)), (std::vector<std::string>{"walker"}));
    EXPECT_EQ(physics.colliderCount(), 1u);
    EXPECT_EQ(physics.contactCount(), 0u);
}

TEST_F(PhysicsTest, AColliderJoinsOnceItsFaultIsFixed) {
    GameObject* ball = nullptr;
    scene.Load([&](Scene& s) {
        // Radius -1 keeps the trigger out from the start, although it overlaps the walker.
        ball = &Ball(s, "ball", {0, 0, 0}, -1, 0, true);
        ball->AddComponent<TriggerLog>(events);
        Ball(s, "walker", {0.5f, 0, 0}).AddComponent<TriggerLog>(events);
    });
    scene.Step(kDt);
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 0.1f)), (std::vector<std::string>{"walker"}));
    // Setting the field is enough. The next phase looks at the refused collider again and lets it
    // join, with no need to switch it off and on.
    ball->GetComponent<SphereCollider>()->radius = 1;
    scene.Step(kDt);
    // The walker spans x from 0 to 1, so at x = -0.9 only the ball, now of radius 1, can be found.
    EXPECT_EQ(Physics::OverlapSphere({-0.9f, 0, 0}, 0.01f).size(), 1u);
    EXPECT_EQ(events, (std::vector<std::string>{"ball enter walker@2", "walker enter ball@2"}));

    // Going bad again ends its contact like leaving would, for both sides still active.
    ball->transform().localPosition = {kNaN, 0, 0};
    scene.Step(kDt);
    EXPECT_EQ(events, (std::vector<std::string>{"ball enter walker@2", "walker enter ball@2",
                                                "ball exit walker@3", "walker exit ball@3"}));
    // One error for the radius and one for the NaN position. Having been valid in between, the
    // collider is reported again when it goes bad a second time.
    EXPECT_EQ(log.Count(LogSink::Level::Error), 2);
}

// ---- triggers ---------------------------------------------------------------------------

TEST_F(PhysicsTest, AWalkThroughAZoneEntersAndExitsOnceOnBothSides) {
    scene.Load([&](Scene& s) {
        Zone(s, "zone", {0, 0, 0}, {4, 4, 4});
        Zone(s, "overlapping", {2, 0, 0}, {1, 1, 1});  // trigger against trigger
        // The radius 0.45 puts the touching distances halfway between steps of 0.1, so rounding
        // cannot move an event to another frame. The zone is touched within 2 + 0.45 = 2.45 of its
        // centre: frame 76 sees x = -2.5 and frame 77 sees -2.4, the enter. At frame 126 x = 2.5,
        // the exit.
        GameObject& w = Ball(s, "walker", {-10, 0, 0}, 0.45f);
        // Two logs with a Mover between them show that every TriggerLog on an object hears the
        // event, in the order they were added.
        w.AddComponent<TriggerLog>(events, ".first");
        w.AddComponent<Mover>(Vector3{0.1f, 0, 0});
        w.AddComponent<TriggerLog>(events, ".second");
    });
    scene.Step(kDt);
    EXPECT_EQ(events,
              (std::vector<std::string>{"zone enter overlapping@1", "overlapping enter zone@1"}));
    events.clear();
    // The smaller zone spans x from 1.5 to 2.5, so contact lasts from 1.05 to 2.95. Frame 112 sees
    // x = 1.1 and frame 131 sees x = 3.0, which gives its enter and exit. The loop runs well past
    // both to catch repeated events.
    for (int f = 2; f <= 250; ++f) scene.Step(kDt);
    // The physics phase of frame f sees the walker at x = -10 + 0.1 (f - 1).
    EXPECT_EQ(events,
              (std::vector<std::string>{
                  "zone enter walker@77", "walker.first enter zone@77",
                  "walker.second enter zone@77", "overlapping enter walker@112",
                  "walker.first enter overlapping@112", "walker.second enter overlapping@112",
                  "zone exit walker@126", "walker.first exit zone@126",
                  "walker.second exit zone@126", "overlapping exit walker@131",
                  "walker.first exit overlapping@131", "walker.second exit overlapping@131"}));
    EXPECT_EQ(physics.contactCount(), 1u);  // the two zones still touch
}

// Pairs that stand still are answered from the last physics phase: every change to a shape,
// its centre, its trigger flag or its taking part must still be seen, with neither object
// moving.
TEST_F(PhysicsTest, StillPairsFollowChangesToTheirShapesCentresAndTriggerFlags) {
    GameObject* zone = nullptr;
    GameObject* ball = nullptr;
    scene.Load([&](Scene& s) {
        zone = &Zone(s, "zone", {0, 0, 0}, {2, 2, 2});
        ball = &Ball(s, "ball", {3, 0, 0}, 0.5f);
    });
    auto& sphere = *ball->GetComponent<SphereCollider>();
    auto& box = *zone->GetComponent<BoxCollider>();
    // The steps add up. The zone ends at x = 1 and the ball starts at 2.5, so radius 2.5 reaches
    // back to 0.5 and enters. Later the box of width 6 centred at -2 ends at 1, and the ball moved
    // to 1.5 begins at exactly 1: touching counts as contact.
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"zone enter ball", [&] { sphere.radius = 2.5f; }},
        {"zone exit ball", [&] { sphere.radius = 0.5f; }},
        {"zone enter ball",
         [&] {
             box.size = {6, 2, 2};
         }},
        {"zone exit ball",
         [&] {
             box.center = {-2, 0, 0};
         }},
        {"zone enter ball",
         [&] {
             sphere.center = {-1.5f, 0, 0};
         }},
        {"zone exit ball", [&] { box.isTrigger = false; }},
        {"zone enter ball", [&] { box.isTrigger = true; }},
        {"zone exit ball", [&] { ball->layer = 40; }},  // out of physics, though still
        {"zone enter ball", [&] { ball->layer = 0; }},
    };
    // Lets the pair settle first, so that each change below meets a pair that has been still for
    // several phases.
    for (int f = 0; f < 5; ++f) scene.Step(kDt);
    EXPECT_TRUE(events.empty());
    for (const auto& [expected, change] : steps) {
        events.clear();
        change();
        for (int f = 0; f < 5; ++f) scene.Step(kDt);
        // Only the zone has a log, so one change gives one event, even over five phases.
        ASSERT_EQ(events.size(), 1u) << expected;
        EXPECT_EQ(events[0].substr(0, events[0].find('@')), expected);
    }
}

TEST_F(PhysicsTest, ExitsComeFirstThenEntersInCreationOrder) {
    GameObject* w1 = nullptr;
    GameObject* w2 = nullptr;
    scene.Load([&](Scene& s) {
        Zone(s, "A", {0, 0, 0}, {2, 2, 2});
        Zone(s, "B", {20, 0, 0}, {2, 2, 2});
        w2 = &Ball(s, "w2", {0, 0, 0});  // made before w1
        w2->AddComponent<TriggerLog>(events);
        w1 = &Ball(s, "w1", {0, 0, 0.3f});
        w1->AddComponent<TriggerLog>(events);
    });
    scene.Step(kDt);
    EXPECT_EQ(events, (std::vector<std::string>{"A enter w2@1", "w2 enter A@1", "A enter w1@1",
                                                "w1 enter A@1"}));
    events.clear();
    // The two walkers also swap their z offsets, so an order based on position would differ from
    // the expected one. w2 stays first because it was created first.
    w1->transform().localPosition = {20, 0, 0};
    w2->transform().localPosition = {20, 0, 0.3f};
    scene.Step(kDt);
    EXPECT_EQ(events, (std::vector<std::string>{"A exit w2@2", "w2 exit A@2", "A exit w1@2",
                                                "w1 exit A@2", "B enter w2@2", "w2 enter B@2",
                                                "B enter w1@2", "w1 enter B@2"}));
}

// The side that stays hears one exit and the side that leaves hears nothing. Switching off or
// disabling reports it at once, while destruction waits for the end of the next frame. Coming back
// starts a new contact with an enter on both sides.
TEST_F(PhysicsTest, WhenOneSideLeavesOnlyTheOtherHearsTheExit) {
    struct Case {
        std::string how;
        bool zoneLeaves;  // else the walker leaves
        std::function<void(Scene&, GameObject&)> leave;
        bool atOnce;  // heard before the next frame (else at the end of this one)
        std::function<void(GameObject&)> back;  // empty: it cannot come back
    };
    const std::vector<Case> cases = {
        {"walker switched off", false, [](Scene&, GameObject& o) { o.SetActive(false); }, true,
         [](GameObject& o) { o.SetActive(true); }},
        {"walker's parent switched off", false,
         [](Scene&, GameObject& o) { o.transform().parent()->gameObject().SetActive(false); }, true,
         [](GameObject& o) { o.transform().parent()->gameObject().SetActive(true); }},
        {"walker's collider disabled", false,
         [](Scene&, GameObject& o) { o.GetComponent<Collider>()->SetEnabled(false); }, true,
         [](GameObject& o) { o.GetComponent<Collider>()->SetEnabled(true); }},
        {"walker destroyed", false, [](Scene& s, GameObject& o) { s.Destroy(o); }, false, {}},
        {"zone switched off", true, [](Scene&, GameObject& o) { o.SetActive(false); }, true,
         [](GameObject& o) { o.SetActive(true); }},
        {"zone destroyed", true, [](Scene& s, GameObject& o) { s.Destroy(o); }, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Each case gets its own world and scene, since a destroyed object cannot serve the next
        // one. The world is declared first so that it outlives the scene using it.
        BulletPhysicsWorld world;
        Scene s;
        s.SetSystem(Scene::Phase::Physics, &world);
        s.MakeCurrent();
        events.clear();
        GameObject* zone = nullptr;
        GameObject* walker = nullptr;
        s.Load([&](Scene& b) {
            zone = &Zone(b, "zone", {0, 0, 0}, {2, 2, 2});
            // The walker hangs on an empty parent so that one case can switch it off from above.
            GameObject& holder = b.CreateObject("holder");
            walker = &Ball(b, "walker", {0, 0, 0}, 0.5f, 0, false, &holder.transform());
            walker->AddComponent<TriggerLog>(events);
        });
        s.Step(kDt);
        ASSERT_EQ(events.size(), 2u);
        events.clear();

        GameObject& leaver = c.zoneLeaves ? *zone : *walker;
        const std::string stayer = c.zoneLeaves ? "walker" : "zone";
        const std::string gone = c.zoneLeaves ? "zone" : "walker";
        c.leave(s, leaver);
        // The frame count is still 1 when the leaver goes, so an immediate exit carries @1. For a
        // destroyed object it is @2, from the Step that follows.
        const std::vector<std::string> exit = {stayer + " exit " + gone + "@1"};
        EXPECT_EQ(events, c.atOnce ? exit : std::vector<std::string>{});
        s.Step(kDt);  // a destroyed side goes at the end of this frame
        const std::vector<std::string> late = {stayer + " exit " + gone + "@2"};
        EXPECT_EQ(events, c.atOnce ? exit : late);
        // Frames 3 to 5 must add nothing: the exit is not sent again, neither by the phase nor
        // after the object is gone.
        for (int i = 0; i < 3; ++i) s.Step(kDt);
        EXPECT_EQ(events, c.atOnce ? exit : late);
        EXPECT_EQ(world.contactCount(), 0u);
        if (c.back) {
            events.clear();
            c.back(leaver);
            // Switching back on sends no event by itself. The enter comes from the next physics
            // phase, which is frame 6 after the five already run.
            EXPECT_TRUE(events.empty());
            s.Step(kDt);
            EXPECT_EQ(events,
                      (std::vector<std::string>{"zone enter walker@6", "walker enter zone@6"}));
        }
    }
}

TEST_F(PhysicsTest, InactiveObjectsHearNothingWhileDisabledBehavioursDo) {
    GameObject* zone = nullptr;
    GameObject* walker = nullptr;
    scene.Load([&](Scene& s) {
        zone = &Zone(s, "zone", {0, 0, 0}, {2, 2, 2});
        zone->SetActive(false);
        walker = &Ball(s, "walker", {0, 0, 0});
        walker->AddComponent<TriggerLog>(events);
        // A switched-off behaviour still hears, so that a contact can switch it on.
        walker->AddComponent<TriggerLog>(events, ".off").SetEnabled(false);
    });
    for (int i = 0; i < 3; ++i) scene.Step(kDt);
    EXPECT_TRUE(events.empty());
    // The two swap roles, so they are still not active together and no contact can begin. The
    // first frame with both active is the seventh, hence the @7 below.
    zone->SetActive(true);
    walker->SetActive(false);
    for (int i = 0; i < 3; ++i) scene.Step(kDt);
    EXPECT_TRUE(events.empty());
    walker->SetActive(true);
    scene.Step(kDt);
    EXPECT_EQ(events, (std::vector<std::string>{"zone enter walker@7", "walker enter zone@7",
                                                "walker.off enter zone@7"}));
}

TEST_F(PhysicsTest, AHandlerThatSwitchesASideOffEndsTheContactCleanly) {
    GameObject* zone = nullptr;
    scene.Load([&](Scene& s) {
        zone = &Zone(s, "zone", {0, 0, 0}, {2, 2, 2});
        // The zone sends the first walker away as soon as it enters.
        zone->GetComponent<TriggerLog>()->onEnter = [](TriggerLog&, Collider& other) {
            // This runs while the enter is being delivered, before w1 has heard of it. The zone
            // gets its exit straight away, and w1, now inactive, is told nothing.
            if (other.name() == "w1") other.gameObject().SetActive(false);
        };
        Ball(s, "w1", {0, 0, 0}).AddComponent<TriggerLog>(events);
        Ball(s, "w2", {0, 0, 0.2f}).AddComponent<TriggerLog>(events);
        // A second zone that switches itself off in its first handler.
        GameObject& shy = Zone(s, "shy", {10, 0, 0}, {2, 2, 2});
        shy.GetComponent<TriggerLog>()->onEnter = [](TriggerLog& self, Collider&) {
            // The contact ends before the zone's second log or w3 has heard the enter. Neither is
            // told of it afterwards, and w3 gets no exit for a contact it did not hear begin.
            self.gameObject().SetActive(false);
        };
        shy.AddComponent<TriggerLog>(events, ".second");
        Ball(s, "w3", {10, 0, 0}).AddComponent<TriggerLog>(events);
    });
    scene.Step(kDt);
    EXPECT_EQ(events,
              (std::vector<std::string>{"zone enter w1@1", "zone exit w1@1", "zone enter w2@1",
                                        "w2 enter zone@1", "shy enter w3@1"}));
    events.clear();
    for (int i = 0; i < 3; ++i) scene.Step(kDt);
    EXPECT_TRUE(events.empty());
    // Only the zone with w2 is left. The pairs ended from inside a handler must not stay in the
    // count.
    EXPECT_EQ(physics.contactCount(), 1u);
}

TEST_F(PhysicsTest, ASceneReloadStartsTheWorldAfresh) {
    scene.Load([&](Scene& s) {
        Zone(s, "zone", {0, 0, 0}, {2, 2, 2});
        Ball(s, "walker", {0, 0, 0}).AddComponent<TriggerLog>(events);
        Ground(s, "ground", {0, -5, 0}, 20);
    });
    scene.Step(kDt);
    EXPECT_EQ(physics.colliderCount(), 3u);
    scene.RequestReload();
    scene.Step(kDt);
    // The build has run again, and the count is 3 rather than 6, so the colliders of the old scene
    // have left the world.
    EXPECT_EQ(physics.colliderCount(), 3u);
    // Drops what frames 1 and 2 logged. The enters at frame 3 then show that the contact from
    // before the reload was forgotten and starts anew.
    events.clear();
    scene.Step(kDt);
    EXPECT_EQ(events, (std::vector<std::string>{"zone enter walker@3", "walker enter zone@3"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({0, -4, 0}, 4.5f)),
              (std::vector<std::string>{"zone", "walker", "ground"}));
}

// The same seeded crowd gives the same event log, however its objects sit in memory.
TEST_F(PhysicsTest, TriggerEventsAreTheSameOnEveryRun) {
    // Runs one whole simulation and returns its event log. The list is declared before the scene,
    // so it outlives the behaviours that write to it.
    auto run = [](std::uint64_t seed, int padding) {
        std::vector<std::string> out;
        std::vector<std::unique_ptr<int[]>> spacers;  // shifts where the objects land
        BulletPhysicsWorld world;
        Scene s;
        s.SetSystem(Scene::Phase::Physics, &world);
        s.MakeCurrent();
        // Seeding anew for each run makes both draw the same places and steps, leaving the memory
        // layout as the intended difference.
        Random::InitState(seed);
        s.Load([&](Scene& b) {
            for (int i = 0; i < 6; ++i) {
                GameObject& z = b.CreateObject("zone" + std::to_string(i));
                // Values in braces are evaluated from left to right, so x is drawn before z. As
                // arguments in parentheses their order would be up to the compiler, and the same
                // seed could give another crowd.
                z.transform().localPosition = {Random::Range(-8.0f, 8.0f), 0,
                                               Random::Range(-8.0f, 8.0f)};
                auto& c = z.AddComponent<SphereCollider>();
                c.radius = 2;
                c.isTrigger = true;
                z.AddComponent<TriggerLog>(out);
            }
            for (int i = 0; i < 40; ++i) {
                // The blocks are kept until the run ends, so their memory is not handed to later
                // objects. With padding 1 they hold 1 to 7 ints, with 97 they hold 1 to 583, which
                // spreads the objects differently. An order taken from addresses could then show
                // up as a different log.
                spacers.emplace_back(new int[static_cast<std::size_t>(padding * (i % 7) + 1)]);
                GameObject& w = b.CreateObject("w" + std::to_string(i));
                w.transform().localPosition = {Random::Range(-10.0f, 10.0f), 0,
                                               Random::Range(-10.0f, 10.0f)};
                w.AddComponent<CapsuleCollider>();
                w.AddComponent<Mover>(
                    Vector3{Random::Range(-0.2f, 0.2f), 0, Random::Range(-0.2f, 0.2f)});
                w.AddComponent<TriggerLog>(out);
            }
        });
        for (int f = 0; f < 120; ++f) s.Step(kDt);
        return out;
    };
    const auto first = run(7, 1);
    // Guards against an empty comparison: two runs with hardly any events would be equal without
    // proving anything about order.
    EXPECT_GT(first.size(), 20u);
    EXPECT_EQ(run(7, 97), first);
}

}  // namespace
