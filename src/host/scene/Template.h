#pragma once

#include <functional>
#include <string>

class GameObject;
class Scene;

// A named builder that makes a fresh object tree with its fields configured (a prefab).
// The builder only builds: Awake runs once the whole tree exists (Scene::Instantiate).
struct Template {
    std::string name;
    std::function<GameObject&(Scene&)> build;

    explicit operator bool() const { return static_cast<bool>(build); }
};
