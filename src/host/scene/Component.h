#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GameObject;
class Transform;
class Scene;

// Something attached to a GameObject. Lifecycle hooks run on the main thread:
// Awake once (when the object is first active after creation), OnEnable / OnDisable when
// the component starts or stops taking part, OnDestroy just before it is freed.
class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    Scene& scene() const;
    const std::string& name() const;
    // Liveness of the owning object: expires when it is destroyed.
    std::weak_ptr<const void> lifeToken() const;

    // A disabled component keeps its state but receives no per-frame calls.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // The scene that is current (made so by its last Step or MakeCurrent), or nullptr.
    static Scene* CurrentScene();
    // First active object's component of type T in the current scene, in creation order.
    template <class T>
    static T* FindObjectOfType();
    template <class T>
    static std::vector<T*> FindObjectsOfType();

    std::uint64_t creationIndex() const { return creationIndex_; }

protected:
    Component() = default;
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Scene;
    GameObject* gameObject_ = nullptr;
    std::uint64_t creationIndex_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // OnEnable has run and OnDisable has not
};
