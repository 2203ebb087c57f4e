/*
 * Resolves a component's scene and active state through its object, and moves it in or out of play
 * when toggled.
 */
#include "host/scene/Component.h"

#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"

Scene& Component::scene() const { return gameObject_->scene(); }
Scene* Component::CurrentScene() { return Scene::Current(); }

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

void Component::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    Scene& s = gameObject_->scene();
    if (!on && live_) s.GoDormant(*this);
    // Before Awake, only the flag is stored.
    if (on && awoken_ && gameObject_->activeInHierarchy() && !gameObject_->removed_)
        s.GoLive(*this);
}
