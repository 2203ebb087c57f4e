#pragma once

#include <memory>

// Single-instance accessor of the one-per-scene services. `instance()` finds the first
// active object of type T in the current scene and caches it; nothing is ever created.
// The cache is for one scene: when another scene is current (two scenes alive, a test
// building a second game beside the first), it looks again there, so a scene never reaches
// another's services. The cache holds the owner's liveness token, so once the object is
// destroyed (a scene reload destroys everything) the next read looks again. A second object
// of the same type in one scene is never detected.
//
// T must be a scene component: it provides `FindObjectOfType<T>()`, `CurrentScene()`,
// `scene()` and `lifeToken()`.
template <class T>
class Singleton {
public:
    static T* instance() {
        if (_instance == nullptr || _alive.expired() || &_instance->scene() != T::CurrentScene()) {
            _instance = T::template FindObjectOfType<T>();
            _alive = _instance ? _instance->lifeToken() : std::weak_ptr<const void>{};
        }
        return _instance;
    }

protected:
    Singleton() = default;

private:
    static inline T* _instance = nullptr;
    static inline std::weak_ptr<const void> _alive;
};
