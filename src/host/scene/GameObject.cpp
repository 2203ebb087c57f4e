/*
 * Works out whether an object is active through its parent chain, and has the scene wake its
 * subtree or put it to sleep when that changes.
 */
#include "host/scene/GameObject.h"

#include "host/scene/Scene.h"

GameObject::GameObject(Scene& scene, std::string n)
    : name(std::move(n)), scene_(&scene), transform_(*this), token_(std::make_shared<char>()) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_ || removed_) return;
    const Transform* p = transform_.parent();
    // Under an inactive parent the object stays inactive either way, so only its flag changes.
    const bool parentActive = p == nullptr || p->gameObject().activeInHierarchy();
    if (!active && parentActive) scene_->SleepTree(*this);  // while the flags still say active
    activeSelf_ = active;
    if (active && parentActive) scene_->WakeTree(*this);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    ref.gameObject_ = this;
    components_.push_back(std::move(c));
    // A kept answer may be nullptr for a type the new component provides, so all are dropped
    // before the scene is told.
    answers_.clear();
    scene_->OnAttached(ref);
}

void GameObject::OnParentChanged(bool wasActive) {
    const bool now = activeInHierarchy();
    if (wasActive && !now) scene_->SleepTree(*this);
    if (!wasActive && now) scene_->WakeTree(*this);
}
