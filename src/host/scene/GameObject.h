#pragma once

#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "host/scene/Component.h"
#include "host/scene/Transform.h"

class Scene;

// A named scene object: a layer (0-31), an active flag, a Transform and owned components.
// Objects are made and owned by their Scene (Scene::CreateObject, Scene::Instantiate).
class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    bool activeSelf() const { return activeSelf_; }
    // Its own flag and all its parents'.
    bool activeInHierarchy() const;
    void SetActive(bool active);
    // Destroy() has been asked for; the object goes at the end of the frame.
    bool destroyRequested() const { return destroyRequested_; }

    // Expires when the object is destroyed; handles and signal listeners hold it weakly.
    std::weak_ptr<const void> lifeToken() const { return token_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }

    // The first component that is a T, in component order. Components are only ever added,
    // so each answer is kept (by type) until the next one joins: the HUD and the physics
    // ask the same few questions of the same objects every frame.
    template <class T>
    T* GetComponent() const {
        const std::type_info* key = &typeid(T);
        for (const Answer& a : answers_)
            if (a.type == key) return static_cast<T*>(a.component);
        T* found = nullptr;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) {
                found = t;
                break;
            }
        answers_.push_back({key, const_cast<void*>(static_cast<const void*>(found))});
        return found;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, the object itself first, children in order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    // The object itself first, then up the parent chain.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Scene;
    friend class Component;
    friend class Transform;
    void Attach(std::unique_ptr<Component> c);
    void OnParentChanged(bool wasActive);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* child : transform_.children())
            child->gameObject().CollectInChildren(out, includeInactive);
    }

    Scene* scene_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    struct Answer {
        const std::type_info* type;
        void* component;  // a T*, or nullptr for none
    };
    mutable std::vector<Answer> answers_;
    std::shared_ptr<const void> token_;
    bool activeSelf_ = true;
    bool destroyRequested_ = false;
    bool removed_ = false;
};

// Component look-ups, defined here so that Component.h stays light.
inline Transform& Component::transform() const { return gameObject_->transform(); }
inline const std::string& Component::name() const { return gameObject_->name; }
inline std::weak_ptr<const void> Component::lifeToken() const { return gameObject_->lifeToken(); }
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool inactive) const {
    return gameObject_->GetComponentInChildren<T>(inactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool inactive) const {
    return gameObject_->GetComponentsInChildren<T>(inactive);
}
