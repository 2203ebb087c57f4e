#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/math/Math.h"
#include "host/scene/GameObject.h"
#include "host/scene/Routine.h"
#include "host/scene/SceneSystem.h"
#include "host/scene/Template.h"

class Behaviour;

// The loaded scene: its objects, the frame loop and the systems that take part in it.
// One scene is current at a time; static facades (Time, Physics, NavMesh, tweens, look-ups)
// reach the current one. Everything runs on the main thread.
class Scene {
public:
    using Builder = std::function<void(Scene&)>;
    // The frame phases that engine systems fill, in the order they run.
    enum class Phase { Pointer, Physics, Navigation, Tweens, Count };

    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    static Scene* Current();
    void MakeCurrent();

    // Builds every object first, then runs Awake over them (so an Awake may reach another
    // object, but not rely on that object's Awake having run). Keeps the builder for reloads.
    void Load(Builder builder);
    // Destroys everything at the end of this frame and runs the builder again.
    void RequestReload() { reloadRequested_ = true; }
    int loadCount() const { return loadCount_; }

    // A new object. Made outside a build, its components wake as they are added.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Runs the template's builder, places the copy, then wakes the whole tree.
    GameObject& Instantiate(const Template& t, Transform* parent = nullptr);
    GameObject& Instantiate(const Template& t, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);
    // Removed at the end of the frame (or after `seconds` of scene time).
    void Destroy(GameObject& object);
    void Destroy(GameObject& object, float seconds);

    // One frame; see Scene.cpp for the phases and why they sit where they do.
    void Step(float dt);
    void NotifyPause(bool paused);
    void NotifyQuit();

    void SetSystem(Phase phase, SceneSystem* system) { systems_[static_cast<int>(phase)] = system; }
    SceneSystem* system(Phase phase) const { return systems_[static_cast<int>(phase)]; }

    double time() const { return time_; }
    float deltaTime() const { return deltaTime_; }
    long long frameCount() const { return frame_; }

    // All live objects in creation order (destroyed ones are gone after the frame).
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    template <class T>
    T* FindObjectOfType() const {
        for (const auto& o : objects_)
            if (!o->removed_ && o->activeInHierarchy())
                if (auto* c = o->GetComponent<T>()) return c;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (const auto& o : objects_)
            if (!o->removed_ && o->activeInHierarchy())
                for (T* c : o->GetComponents<T>()) out.push_back(c);
        return out;
    }
    GameObject* Find(const std::string& name) const;  // first active object with that name

    // Counts for diagnostics and benchmarks.
    std::size_t tickingCount() const;
    std::size_t routineCount() const;

private:
    friend class Component;
    friend class GameObject;
    friend class Behaviour;
    friend struct Wait;
    friend struct NextFrame;

    struct RoutineSlot {
        Behaviour* owner;
        Routine::Handle handle;
        std::uint64_t id;
    };
    struct InvokeSlot {
        Behaviour* owner;
        std::string method;
        double due;
    };
    struct DelayedDestroy {
        std::weak_ptr<const void> alive;
        GameObject* object;
        double due;
    };

    // lifecycle plumbing used by GameObject and Behaviour
    void OnAttached(Component& c);
    void WakeTree(GameObject& root);
    void SleepTree(GameObject& root);
    void GoLive(Component& c);
    void GoDormant(Component& c);
    void Tick(Behaviour& b);
    void Untick(Behaviour& b);
    std::uint64_t AddRoutine(Behaviour& owner, Routine::Handle h);
    void StopRoutines(const Behaviour& owner);
    void StopRoutine(std::uint64_t id);
    void Kill(Routine::Handle h);
    bool Resume(Routine::Handle h);
    void AddInvoke(Behaviour& owner, std::string method, float seconds);
    void CancelInvokes(const Behaviour& owner, const std::string* method);
    bool HasInvoke(const Behaviour& owner, const std::string& method) const;

    void RunStarts();
    void RunUpdates(bool late);
    void RunRoutines();
    void FlushDestroyed();
    void RemoveObject(GameObject& o);
    void DestroyEverything();
    void MergePendingTicks();
    void Compact();

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Behaviour*> ticking_;  // behaviours in creation order; dormant ones are holes
    std::vector<Behaviour*> pendingTicks_;
    std::vector<Behaviour*> pendingStarts_;
    std::vector<RoutineSlot> routines_;
    std::vector<InvokeSlot> invokes_;
    // Routines being resumed right now (one may start another), and whether each was
    // stopped from inside itself: a running coroutine cannot be destroyed until it suspends.
    std::vector<std::pair<Routine::Handle, bool>> running_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    SceneSystem* systems_[static_cast<int>(Phase::Count)] = {};
    Builder builder_;
    std::uint64_t nextCreation_ = 1;
    std::uint64_t nextRoutine_ = 1;
    double time_ = 0;
    float deltaTime_ = 0;
    long long frame_ = 0;
    int building_ = 0;
    int loadCount_ = 0;
    bool holes_ = false;
    bool reloadRequested_ = false;
};

template <class T>
T* Component::FindObjectOfType() {
    Scene* s = Scene::Current();
    return s ? s->FindObjectOfType<T>() : nullptr;
}
template <class T>
std::vector<T*> Component::FindObjectsOfType() {
    Scene* s = Scene::Current();
    return s ? s->FindObjectsOfType<T>() : std::vector<T*>{};
}
