#include "host/scene/Scene.h"

#include <algorithm>

#include "host/scene/Behaviour.h"

namespace {
Scene* g_current = nullptr;

bool ByCreation(const Behaviour* a, const Behaviour* b) {
    return a->creationIndex() < b->creationIndex();
}
}  // namespace

Scene::Scene() {
    if (!g_current) g_current = this;
}

Scene::~Scene() {
    DestroyEverything();
    if (g_current == this) g_current = nullptr;
}

Scene* Scene::Current() { return g_current; }
void Scene::MakeCurrent() { g_current = this; }

// ---- building ---------------------------------------------------------------------------

void Scene::Load(Builder builder) {
    builder_ = std::move(builder);
    ++loadCount_;
    const std::size_t first = objects_.size();
    ++building_;
    if (builder_) builder_(*this);
    --building_;
    // Wake the roots that were built, in creation order.
    std::vector<GameObject*> roots;
    for (std::size_t i = first; i < objects_.size(); ++i)
        if (!objects_[i]->transform_.parent_) roots.push_back(objects_[i].get());
    for (GameObject* r : roots)
        if (!r->removed_ && r->activeInHierarchy()) WakeTree(*r);
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& o = *objects_.back();
    if (parent) {
        o.transform_.parent_ = parent;
        parent->children_.push_back(&o.transform_);
    }
    return o;
}

GameObject& Scene::Instantiate(const Template& t, Transform* parent) {
    ++building_;
    GameObject& root = t.build(*this);
    --building_;
    if (parent) root.transform_.SetParent(parent, false);
    if (building_ == 0 && root.activeInHierarchy()) WakeTree(root);
    return root;
}

GameObject& Scene::Instantiate(const Template& t, Vector3 position, Quaternion rotation,
                               Transform* parent) {
    ++building_;
    GameObject& root = t.build(*this);
    if (parent) root.transform_.SetParent(parent, false);
    root.transform_.SetPosition(position);
    root.transform_.SetRotation(rotation);
    --building_;
    if (building_ == 0 && root.activeInHierarchy()) WakeTree(root);
    return root;
}

void Scene::Destroy(GameObject& object) {
    if (object.destroyRequested_ || object.removed_) return;
    object.destroyRequested_ = true;
    destroyQueue_.push_back(&object);
}

void Scene::Destroy(GameObject& object, float seconds) {
    delayedDestroys_.push_back({object.lifeToken(), &object, time_ + seconds});
}

GameObject* Scene::Find(const std::string& name) const {
    for (const auto& o : objects_)
        if (!o->removed_ && o->name == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

// ---- lifecycle --------------------------------------------------------------------------

void Scene::OnAttached(Component& c) {
    c.creationIndex_ = nextCreation_++;
    if (building_ == 0 && !c.gameObject_->removed_ && c.gameObject_->activeInHierarchy()) {
        c.awoken_ = true;
        c.Awake();
        if (c.enabled_ && !c.live_ && c.gameObject_->activeInHierarchy()) GoLive(c);
    }
}

// Awake (first time) and OnEnable for every component of an active subtree, depth first,
// the object itself first. Called only when `root` is active in the hierarchy.
void Scene::WakeTree(GameObject& root) {
    if (building_ > 0 || root.removed_) return;  // the build wakes everything when it ends
    for (std::size_t i = 0; i < root.components_.size(); ++i) {
        if (!root.activeInHierarchy()) return;  // an Awake switched it off
        Component& c = *root.components_[i];
        if (!c.awoken_) {
            c.awoken_ = true;
            c.Awake();
        }
        if (c.enabled_ && !c.live_ && root.activeInHierarchy() && !root.removed_) GoLive(c);
    }
    const auto children = root.transform_.children_;  // an Awake may re-parent
    for (Transform* child : children) {
        GameObject& o = child->gameObject();
        if (o.activeSelf_ && o.transform_.parent_ == &root.transform_ && root.activeInHierarchy())
            WakeTree(o);
    }
}

// OnDisable for every live component of a subtree, and its routines end.
void Scene::SleepTree(GameObject& root) {
    for (auto& c : root.components_) {
        if (c->live_) GoDormant(*c);
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) StopRoutines(*b);
    }
    for (Transform* child : root.transform_.children_)
        if (child->gameObject().activeSelf_) SleepTree(child->gameObject());
}

void Scene::GoLive(Component& c) {
    c.live_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) Tick(*b);
    c.OnEnable();
}

void Scene::GoDormant(Component& c) {
    c.live_ = false;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) Untick(*b);
    c.OnDisable();
}

void Scene::Tick(Behaviour& b) {
    if (!b.inTicking_ && !b.inPending_) {
        pendingTicks_.push_back(&b);
        b.inPending_ = true;
    }
    if (!b.started_) pendingStarts_.push_back(&b);
}

// The entry stays in the list as a hole until Compact, so passes in progress are safe.
void Scene::Untick(Behaviour& b) {
    holes_ = true;
    if (b.inPending_) {
        std::erase(pendingTicks_, &b);
        b.inPending_ = false;
    }
    if (!b.started_) std::erase(pendingStarts_, &b);
}

void Scene::MergePendingTicks() {
    if (pendingTicks_.empty()) return;
    Compact();
    std::vector<Behaviour*> add;
    add.swap(pendingTicks_);
    std::sort(add.begin(), add.end(), ByCreation);
    const auto mid = static_cast<std::ptrdiff_t>(ticking_.size());
    for (Behaviour* b : add) {
        b->inPending_ = false;
        if (b->live_ && !b->inTicking_) {
            b->inTicking_ = true;
            ticking_.push_back(b);
        }
    }
    std::inplace_merge(ticking_.begin(), ticking_.begin() + mid, ticking_.end(), ByCreation);
}

void Scene::Compact() {
    if (!holes_) return;
    std::erase_if(ticking_, [](Behaviour* b) {
        if (b->live_) return false;
        b->inTicking_ = false;
        return true;
    });
    holes_ = false;
}

// ---- routines and delayed calls ---------------------------------------------------------

// Resumes a routine; false once it has finished or was stopped from inside itself (its
// frame is then destroyed here, after it suspended).
bool Scene::Resume(Routine::Handle h) {
    running_.emplace_back(h, false);
    h.resume();
    const bool killed = running_.back().second;
    running_.pop_back();
    if (killed || h.done()) {
        h.destroy();
        return false;
    }
    return true;
}

void Scene::Kill(Routine::Handle h) {
    for (auto& [running, killed] : running_)
        if (running == h) {
            killed = true;
            return;
        }
    h.destroy();
}

std::uint64_t Scene::AddRoutine(Behaviour& owner, Routine::Handle h) {
    const std::uint64_t id = nextRoutine_++;
    routines_.push_back({&owner, h, id});  // listed first, so that it can stop itself
    if (!Resume(h)) {                      // the first step runs at once
        for (RoutineSlot& r : routines_)
            if (r.id == id) r.handle = {};
        return 0;
    }
    return id;
}

void Scene::StopRoutines(const Behaviour& owner) {
    for (RoutineSlot& r : routines_)
        if (r.owner == &owner && r.handle) Kill(std::exchange(r.handle, {}));
}

void Scene::StopRoutine(std::uint64_t id) {
    for (RoutineSlot& r : routines_)
        if (r.id == id && r.handle) Kill(std::exchange(r.handle, {}));
}

void Scene::AddInvoke(Behaviour& owner, std::string method, float seconds) {
    invokes_.push_back({&owner, std::move(method), time_ + seconds});
}

void Scene::CancelInvokes(const Behaviour& owner, const std::string* method) {
    for (InvokeSlot& s : invokes_)
        if (s.owner == &owner && (!method || s.method == *method)) s.owner = nullptr;
}

bool Scene::HasInvoke(const Behaviour& owner, const std::string& method) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const InvokeSlot& s) {
        return s.owner == &owner && s.method == method;
    });
}

// A routine whose wait is over resumes; one suspended this frame waits at least a frame.
// Waits compare with a small tolerance so that a fixed dt sums to whole seconds on time.
void Scene::RunRoutines() {
    constexpr double kTolerance = 1e-6;
    const std::size_t n = routines_.size();  // routines started now wait for next frame
    for (std::size_t i = 0; i < n; ++i) {
        Routine::Handle h = routines_[i].handle;
        if (!h) continue;
        const auto& p = h.promise();
        if (p.suspendedOn >= frame_ || p.wakeAt > time_ + kTolerance) continue;
        if (!Resume(h)) routines_[i].handle = {};
    }
    if (running_.empty()) std::erase_if(routines_, [](const RoutineSlot& r) { return !r.handle; });

    const std::size_t m = invokes_.size();
    for (std::size_t i = 0; i < m; ++i) {
        if (!invokes_[i].owner || invokes_[i].due > time_ + kTolerance) continue;
        Behaviour* owner = invokes_[i].owner;
        const std::string method = invokes_[i].method;
        invokes_[i].owner = nullptr;
        auto it = owner->invokable_.find(method);
        if (it != owner->invokable_.end()) it->second();
    }
    std::erase_if(invokes_, [](const InvokeSlot& s) { return !s.owner; });
}

// ---- the frame --------------------------------------------------------------------------

void Scene::RunStarts() {
    std::vector<Behaviour*> starts;
    starts.swap(pendingStarts_);
    std::sort(starts.begin(), starts.end(), ByCreation);
    for (Behaviour* b : starts) {
        if (b->started_ || !b->live_) continue;
        b->started_ = true;
        b->Start();
    }
}

void Scene::RunUpdates(bool late) {
    const std::size_t n = ticking_.size();  // a snapshot: what is added now waits
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = ticking_[i];
        if (!b->live_ || !b->started_) continue;
        if (late)
            b->LateUpdate();
        else
            b->Update();
    }
}

void Scene::Step(float dt) {
    MakeCurrent();
    ++frame_;
    deltaTime_ = dt;
    time_ += dt;
    auto run = [this, dt](Phase p) {
        if (SceneSystem* s = systems_[static_cast<int>(p)]) s->Step(dt);
    };

    // 1. Pointer events first, so that everything this frame sees the finger's new state.
    run(Phase::Pointer);
    // 2. Start for what became live since the last frame, before its first Update.
    MergePendingTicks();
    RunStarts();
    // 3. Colliders take their objects' transforms; trigger enter/exit reach behaviours
    //    before they decide what to do this frame.
    run(Phase::Physics);
    // 4. Per-frame logic, in creation order over a snapshot.
    RunUpdates(false);
    //    Agents act on the destinations set during Update and write their positions.
    run(Phase::Navigation);
    // 5. Delayed routines and delayed calls see this frame's logic done.
    RunRoutines();
    // 6. Tweens move what the logic and routines asked to move.
    run(Phase::Tweens);
    // 7. Late work (camera, player reach, billboards) sees the settled positions.
    RunUpdates(true);
    // 8. Deletion last, so that nothing disappears under a caller in the same frame.
    for (DelayedDestroy& d : delayedDestroys_)
        if (d.object && !d.alive.expired() && d.due <= time_ + 1e-6) {
            Destroy(*d.object);
            d.object = nullptr;
        }
    std::erase_if(delayedDestroys_,
                  [](const DelayedDestroy& d) { return d.object == nullptr || d.alive.expired(); });
    FlushDestroyed();
    Compact();
    if (reloadRequested_) {
        reloadRequested_ = false;
        DestroyEverything();
        Load(builder_);
    }
}

void Scene::NotifyPause(bool paused) {
    MergePendingTicks();
    const auto snapshot = ticking_;
    for (Behaviour* b : snapshot)
        if (b->live_) b->OnApplicationPause(paused);
}

void Scene::NotifyQuit() {
    MergePendingTicks();
    const auto snapshot = ticking_;
    for (Behaviour* b : snapshot)
        if (b->live_) b->OnApplicationQuit();
}

// ---- destruction ------------------------------------------------------------------------

void Scene::RemoveObject(GameObject& o) {
    if (o.removed_) return;
    if (o.activeInHierarchy()) SleepTree(o);
    // Children go first (deepest first), then the object itself.
    const auto children = o.transform_.children_;
    for (Transform* c : children) RemoveObject(c->gameObject());
    for (auto& c : o.components_) {
        if (c->live_) GoDormant(*c);
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            StopRoutines(*b);
            CancelInvokes(*b, nullptr);
        }
        if (c->awoken_) c->OnDestroy();
    }
    if (o.transform_.parent_) std::erase(o.transform_.parent_->children_, &o.transform_);
    o.transform_.parent_ = nullptr;
    o.removed_ = true;
    o.token_.reset();  // handles and listeners now read it as gone
}

void Scene::FlushDestroyed() {
    if (destroyQueue_.empty()) return;
    while (!destroyQueue_.empty()) {  // OnDestroy may destroy more
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (GameObject* o : queue) RemoveObject(*o);
    }
    Compact();
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->removed_; });
}

void Scene::DestroyEverything() {
    const std::size_t n = objects_.size();
    for (std::size_t i = 0; i < n; ++i) {
        GameObject& o = *objects_[i];
        if (!o.transform_.parent_) RemoveObject(o);
    }
    for (RoutineSlot& r : routines_)
        if (r.handle) Kill(std::exchange(r.handle, {}));
    routines_.clear();
    invokes_.clear();
    destroyQueue_.clear();
    delayedDestroys_.clear();
    ticking_.clear();
    pendingTicks_.clear();
    pendingStarts_.clear();
    holes_ = false;
    objects_.clear();
    for (SceneSystem* s : systems_)
        if (s) s->Clear();
}

std::size_t Scene::tickingCount() const {
    return static_cast<std::size_t>(std::count_if(ticking_.begin(), ticking_.end(),
                                                  [](Behaviour* b) { return b->live_; })) +
           pendingTicks_.size();
}

std::size_t Scene::routineCount() const { return routines_.size(); }
