/*
 * Builds small scenes, steps them by hand at a fixed frame time and compares what happened with an
 * exact expected order. Lifecycle tests attach recorders that append each hook call to one shared
 * event list, so a single vector comparison checks order and count together. Routine tests log
 * frame numbers instead, and the signal and singleton tests tie callbacks and look-ups to the life
 * of scene objects. A build function given to Load makes the objects, and Step then moves time
 * forward. Destruction and reload requests take effect during a later or current Step, so those
 * tests step once before looking at the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Signal.h"
#include "core/Singleton.h"
#include "host/scene/Behaviour.h"
#include "host/scene/Handle.h"
#include "host/scene/Scene.h"
#include "host/scene/Time.h"

namespace {

// Sixty steps make one second, so a time in seconds becomes a frame count by multiplying by 60:
// 0.25 s is 15 steps and 0.5 s is 30.
constexpr float kDt = 1.0f / 60.0f;
// Global because the recorders have no link to the fixture. It outlives each test, so SetUp
// empties it, and tests clear it again to drop the events of their own setup.
std::vector<std::string> g_events;

// Records every lifecycle call as "name:Hook".
class Recorder : public Behaviour {
public:
    explicit Recorder(std::string tag) : tag_(std::move(tag)) {}
    // Both hooks are optional and run after the event is recorded, so whatever a hook causes shows
    // up in the list behind the call that caused it.
    std::function<void(Recorder&)> onUpdate;
    std::function<void(Recorder&)> onAwake;

protected:
    void Awake() override {
        g_events.push_back(tag_ + ":Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override { g_events.push_back(tag_ + ":OnEnable"); }
    void Start() override { g_events.push_back(tag_ + ":Start"); }
    void Update() override {
        g_events.push_back(tag_ + ":Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { g_events.push_back(tag_ + ":LateUpdate"); }
    void OnDisable() override { g_events.push_back(tag_ + ":OnDisable"); }
    void OnDestroy() override { g_events.push_back(tag_ + ":OnDestroy"); }

private:
    std::string tag_;
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { g_events.clear(); }
    Scene scene;
};

// The hook on "a" is set after its component was added, and it looks for "b". It works because
// Load holds back Awake until the build function has returned; an Awake run inside AddComponent
// would find the hook still empty and leave seenByAwake blank.
TEST_F(SceneTest, LoadBuildsEverythingBeforeAnyAwakeAndWakesInHierarchyOrder) {
    std::string seenByAwake;
    scene.Load([&](Scene& s) {
        GameObject& a = s.CreateObject("a");
        auto& ra = a.AddComponent<Recorder>("a");
        GameObject& child = s.CreateObject("a.child", &a.transform());
        child.AddComponent<Recorder>("a.child");
        s.CreateObject("b").AddComponent<Recorder>("b");
        // An Awake may reach an object made later in the same build.
        ra.onAwake = [&](Recorder&) { seenByAwake = s.Find("b") ? "found b" : "no b"; };
    });
    EXPECT_EQ(seenByAwake, "found b");
    // Each object gets its Awake and OnEnable as a pair before the next object wakes, and a child
    // comes before its parent's next sibling.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a.child:Awake",
                                                  "a.child:OnEnable", "b:Awake", "b:OnEnable"}));
    g_events.clear();
    scene.Step(kDt);
    // A frame goes through the scene once per hook, not once per object: the Start calls come
    // first, then the Update calls, then the LateUpdate calls. Code in LateUpdate may therefore
    // count on the other objects having updated.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a:Start", "a.child:Start", "b:Start", "a:Update",
                                                  "a.child:Update", "b:Update", "a:LateUpdate",
                                                  "a.child:LateUpdate", "b:LateUpdate"}));
}

// Look-ups are kept per type: each must still name the first match in component order,
// for a base class or an interface as for the exact type, once more components join.
class Tagged {
public:
    virtual ~Tagged() = default;
};
// Tagged is the second base, so its part of the object normally lies at another address than the
// Recorder part. A look-up must return the adjusted pointer, not the plain address of the
// component.
class TaggedRecorder : public Recorder, public Tagged {
public:
    using Recorder::Recorder;
};

TEST_F(SceneTest, ComponentLookUpsFollowComponentsAddedLater) {
    GameObject& o = scene.CreateObject("o");
    // Asking before anything is attached makes the look-up answer "none" first. That answer must
    // not be kept once a matching component joins.
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(o.GetComponent<Tagged>(), nullptr);
    auto& tagged = o.AddComponent<TaggedRecorder>("tagged");
    EXPECT_EQ(o.GetComponent<Recorder>(), &tagged);
    EXPECT_EQ(o.GetComponent<Tagged>(), static_cast<Tagged*>(&tagged));
    EXPECT_EQ(o.GetComponent<const Tagged>(), static_cast<const Tagged*>(&tagged));
    EXPECT_EQ(o.GetComponent<TaggedRecorder>(), &tagged);
    o.AddComponent<Recorder>("plain");  // later in order: the first match stays the answer
    EXPECT_EQ(o.GetComponent<Recorder>(), &tagged);
    // The plural form counts a derived component as a match too: one TaggedRecorder and one
    // Recorder make two.
    EXPECT_EQ(o.GetComponents<Recorder>().size(), 2u);
    GameObject& child = scene.CreateObject("child", &o.transform());
    EXPECT_EQ(child.GetComponent<Tagged>(), nullptr);
    // The search starts at the child itself and then climbs. With nothing on the child it reaches
    // the parent's component; once the child has its own, that one wins.
    EXPECT_EQ(child.GetComponentInParent<Tagged>(), static_cast<Tagged*>(&tagged));
    auto& own = child.AddComponent<TaggedRecorder>("own");
    EXPECT_EQ(child.GetComponentInParent<Tagged>(), static_cast<Tagged*>(&own));
}

// An object made in the middle of a frame wakes at once, which is why its Awake and OnEnable stand
// between the maker's Update and LateUpdate. Its Start, Update and LateUpdate wait for the next
// frame, and that late Start still runs ahead of every Update of that frame.
TEST_F(SceneTest, ObjectMadeDuringUpdateStartsNextFrame) {
    scene.Load([](Scene& s) { s.CreateObject("maker").AddComponent<Recorder>("maker"); });
    auto* maker = scene.FindObjectOfType<Recorder>();
    g_events.clear();
    bool made = false;
    maker->onUpdate = [&](Recorder& r) {
        // Without this guard the second step would make another object and add its events to the
        // list.
        if (made) return;
        made = true;
        r.scene().CreateObject("late").AddComponent<Recorder>("late");
    };
    scene.Step(kDt);
    EXPECT_EQ(g_events, (std::vector<std::string>{"maker:Start", "maker:Update", "late:Awake",
                                                  "late:OnEnable", "maker:LateUpdate"}));
    g_events.clear();
    scene.Step(kDt);
    EXPECT_EQ(g_events, (std::vector<std::string>{"late:Start", "maker:Update", "late:Update",
                                                  "maker:LateUpdate", "late:LateUpdate"}));
}

TEST_F(SceneTest, InactiveObjectWakesWhenFirstActivated) {
    GameObject* hidden = nullptr;
    scene.Load([&](Scene& s) {
        hidden = &s.CreateObject("hidden");
        // Switched off before the component is added, so that neither the end of Load nor the step
        // finds anything to wake.
        hidden->SetActive(false);
        hidden->AddComponent<Recorder>("hidden");
    });
    scene.Step(kDt);
    EXPECT_TRUE(g_events.empty());
    hidden->SetActive(true);
    hidden->SetActive(false);
    hidden->SetActive(true);
    // Three switches give one Awake but an OnEnable for each activation. There is no Start because
    // no step follows.
    EXPECT_EQ(g_events, (std::vector<std::string>{"hidden:Awake", "hidden:OnEnable",
                                                  "hidden:OnDisable", "hidden:OnEnable"}));
}

TEST_F(SceneTest, DestroyRemovesAtEndOfFrameAndHandlesGoEmpty) {
    scene.Load([](Scene& s) {
        GameObject& o = s.CreateObject("doomed");
        o.AddComponent<Recorder>("doomed");
        s.CreateObject("child", &o.transform()).AddComponent<Recorder>("child");
    });
    auto* r = scene.FindObjectOfType<Recorder>();
    Handle<Recorder> handle(r);
    // Destroy is called from the object's own Update, so the object must stay usable until that
    // call returns. It does: the next line still reads its flag through self.
    r->onUpdate = [](Recorder& self) {
        self.scene().Destroy(self.gameObject());
        g_events.push_back(self.gameObject().destroyRequested() ? "asked" : "not asked");
    };
    scene.Step(kDt);
    EXPECT_FALSE(handle);
    // The child was never named in the Destroy call; it goes together with its parent.
    EXPECT_EQ(scene.objects().size(), 0u);
    // Still ticked through the frame it was destroyed in; then switched off top down and
    // freed children first.
    const std::vector<std::string> tail(g_events.end() - 6, g_events.end());
    EXPECT_EQ(tail,
              (std::vector<std::string>{"doomed:LateUpdate", "child:LateUpdate", "doomed:OnDisable",
                                        "child:OnDisable", "child:OnDestroy", "doomed:OnDestroy"}));
}

TEST_F(SceneTest, DestroyAfterDelayUsesSceneTime) {
    GameObject* o = nullptr;
    scene.Load([&](Scene& s) { o = &s.CreateObject("timed"); });
    Handle<Transform> h;
    scene.Destroy(*o, 0.5f);
    // A weak_ptr holds no share of the token, so watching it does not keep the object alive, and
    // it can be asked after o itself has become a dangling pointer.
    std::weak_ptr<const void> alive = o->lifeToken();
    // 0.5 s is 30 steps. After 29, about 0.483 s, the object must still be there, and the 30th
    // removes it.
    for (int i = 0; i < 29; ++i) scene.Step(kDt);
    EXPECT_FALSE(alive.expired());
    scene.Step(kDt);
    EXPECT_TRUE(alive.expired());
}

// ---- routines ---------------------------------------------------------------------------

class Waiter : public Behaviour {
public:
    std::vector<long long> frames;
    // Logs once at the start and once after each wait, so a full run leaves steps + 1 entries.
    Routine Run(float seconds, int steps) {
        frames.push_back(Time::frameCount());
        for (int i = 0; i < steps; ++i) {
            co_await Wait(seconds);
            frames.push_back(Time::frameCount());
        }
    }
    // Has no end of its own, so it stops only when something outside stops it.
    Routine EveryFrame() {
        for (;;) {
            frames.push_back(Time::frameCount());
            co_await NextFrame();
        }
    }
    Routine StopsItself() {
        frames.push_back(Time::frameCount());
        co_await NextFrame();
        // Called from inside the running routine, so the coroutine's state must not be freed until
        // the routine has suspended; the next line still uses it.
        StopAllCoroutines();
        frames.push_back(-1);  // still runs to the next suspension
        co_await NextFrame();
        frames.push_back(-2);  // never reached
    }
};

class RoutineTest : public SceneTest {
protected:
    Waiter& Make() {
        // A pointer rather than a reference, because it is filled in from inside the build
        // function. The component stays valid after Load returns.
        Waiter* w = nullptr;
        scene.Load([&](Scene& s) { w = &s.CreateObject("waiter").AddComponent<Waiter>(); });
        return *w;
    }
};

TEST_F(RoutineTest, FirstStepRunsAtOnceAndWaitsCountSceneTime) {
    Waiter& w = Make();
    scene.Step(kDt);  // frame 1
    w.StartCoroutine(w.Run(1.0f, 2));
    EXPECT_EQ(w.frames, (std::vector<long long>{1}));
    // Starting on frame 1, the first wait ends at 1 + 60 = 61 and the second at 61 + 60 = 121, the
    // last frame stepped here. Time that summed to just under one second would give 62 instead.
    for (int i = 0; i < 120; ++i) scene.Step(kDt);
    // 1 s at 60 frames per second: frames 61 and 121, exactly.
    EXPECT_EQ(w.frames, (std::vector<long long>{1, 61, 121}));
    EXPECT_EQ(scene.routineCount(), 0u);
}

TEST_F(RoutineTest, DeactivationDestructionAndStopEndRoutines) {
    struct Case {
        const char* what;
        std::function<void(Waiter&, Scene&)> end;
    };
    const Case cases[] = {
        {"deactivated", [](Waiter& w, Scene&) { w.gameObject().SetActive(false); }},
        {"destroyed", [](Waiter& w, Scene& s) { s.Destroy(w.gameObject()); }},
        {"stopped", [](Waiter& w, Scene&) { w.StopAllCoroutines(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene local;
        // The fixture's scene exists alongside, so each case makes its own scene current. The
        // fixture's is put back after the loop, when the last local scene has gone.
        local.MakeCurrent();
        Waiter* w = nullptr;
        local.Load([&](Scene& s) { w = &s.CreateObject("w").AddComponent<Waiter>(); });
        w->StartCoroutine(w->EveryFrame());
        local.Step(kDt);
        local.Step(kDt);
        const auto before = w->frames;
        c.end(*w, local);
        local.Step(kDt);
        // In the destroyed case the step above has freed the component, so w must not be followed
        // any more. For the others the log must not have grown, and switching the object on again
        // must not revive the routine.
        if (std::string(c.what) != "destroyed") {
            EXPECT_EQ(w->frames, before);
            w->gameObject().SetActive(true);
        }
        local.Step(kDt);
        EXPECT_EQ(local.routineCount(), 0u);
    }
    scene.MakeCurrent();
}

TEST_F(RoutineTest, RoutineMayStopItself) {
    Waiter& w = Make();
    w.StartCoroutine(w.StopsItself());
    for (int i = 0; i < 3; ++i) scene.Step(kDt);
    // The routine starts before any step, hence frame 0. The first step resumes it, it stops
    // itself, logs -1 and suspends; the two later steps must not resume it.
    EXPECT_EQ(w.frames, (std::vector<long long>{0, -1}));
    EXPECT_EQ(scene.routineCount(), 0u);
}

class Caller : public Behaviour {
public:
    int calls = 0;
    Caller() {
        // Links the text name to a callable, since C++ cannot find a method by its name at run
        // time. The lambda keeps this, so it relies on the component staying at its address.
        RegisterInvoke("Ping", [this] { ++calls; });
    }
};

TEST_F(SceneTest, InvokeByNameRunsWhenDueAndCanBeCancelled) {
    Caller* c = nullptr;
    scene.Load([&](Scene& s) { c = &s.CreateObject("c").AddComponent<Caller>(); });
    c->Invoke("Ping", 0.25f);
    c->Invoke("Ping", 0.5f);
    EXPECT_TRUE(c->IsInvoking("Ping"));
    // Fifteen steps reach 0.25 s, so the first call has run and the second, due at step 30, is
    // still waiting. The 30 further steps go past that point and show that the cancelled call does
    // not run.
    for (int i = 0; i < 15; ++i) scene.Step(kDt);
    EXPECT_EQ(c->calls, 1);
    c->CancelInvoke("Ping");
    for (int i = 0; i < 30; ++i) scene.Step(kDt);
    EXPECT_EQ(c->calls, 1);
    EXPECT_FALSE(c->IsInvoking("Ping"));
}

// ---- signals and the accessor -----------------------------------------------------------

TEST_F(SceneTest, SignalCallsInOrderAndSkipsDestroyedOwners) {
    GameObject *first = nullptr, *second = nullptr;
    scene.Load([&](Scene& s) {
        first = &s.CreateObject("first");
        second = &s.CreateObject("second");
    });
    Signal signal;
    std::vector<int> calls;
    // The token ties the listener to its owner's life. The listener added without one below has no
    // owner and stays through both rounds.
    signal.AddListener(first->lifeToken(), [&] { calls.push_back(1); });
    signal.AddListener([&] { calls.push_back(2); });
    signal.AddListener(second->lifeToken(), [&] { calls.push_back(3); });
    signal.Invoke();
    scene.Destroy(*first);
    // Destroy only asks for removal; the token expires when the step ends the frame, so the step
    // must come before the second Invoke.
    scene.Step(kDt);
    signal.Invoke();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 2, 3}));
}

class Service : public Behaviour, public Singleton<Service> {
public:
    int generation = 0;
};

TEST_F(SceneTest, SingletonFindsFirstActiveAndRefindsAfterReload) {
    // The reload runs the same build function again, so what it captures by reference must still
    // exist then. The count also tells the first service from the rebuilt one.
    int built = 0;
    scene.Load([&](Scene& s) {
        ++built;
        // The inactive service is made first, so a search that ignored the active state would
        // return the one marked -1.
        GameObject& off = s.CreateObject("off");
        off.SetActive(false);
        off.AddComponent<Service>().generation = -1;
        s.CreateObject("on").AddComponent<Service>().generation = built;
    });
    ASSERT_NE(Service::instance(), nullptr);
    EXPECT_EQ(Service::instance()->generation, 1);
    scene.RequestReload();
    scene.Step(kDt);
    ASSERT_EQ(built, 2);
    // The first service went with the reload. A pointer kept from the earlier call would dangle,
    // so the accessor has to search again.
    ASSERT_NE(Service::instance(), nullptr);
    EXPECT_EQ(Service::instance()->generation, 2);
}

TEST_F(SceneTest, SingletonIsEmptyWithoutAnObjectAndCreatesNothing) {
    scene.Load([](Scene&) {});
    // Services in earlier tests used the same static accessor, so this also shows that nothing of
    // them is still handed out.
    EXPECT_EQ(Service::instance(), nullptr);
    EXPECT_TRUE(scene.objects().empty());
}

}  // namespace

namespace {
TEST_F(SceneTest, SignalDropsListenersOfDestroyedOwnersWhenOthersJoin) {
    Signal signal;
    for (int life = 0; life < 50; ++life) {
        GameObject* o = nullptr;
        scene.Load([&](Scene& s) { o = &s.CreateObject("short-lived"); });
        signal.AddListener(o->lifeToken(), [] {});
        scene.Destroy(*o);
        scene.Step(kDt);
    }
    // The signal is never invoked, so dead listeners can go only when another joins. The last one
    // has no successor to clear it, hence one may remain; without the clearing there would be 50.
    EXPECT_LE(signal.listenerCount(), 1u);
}
}  // namespace
