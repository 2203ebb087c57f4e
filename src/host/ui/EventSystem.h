#pragma once

#include <vector>

#include "host/math/Math.h"
#include "host/scene/Handle.h"
#include "host/scene/SceneSystem.h"

class Component;
class GameObject;
class PointerHandler;

// The one pointer (the finger, or the mouse standing in for it) and the widgets it reaches.
// The host (the desktop window, the bot, a test) queues pointer events at any time; they
// are dispatched in order at the start of the next frame, in the scene's Pointer phase:
// scene.SetSystem(Scene::Phase::Pointer, &events). It must outlive that registration.
//
// Before dispatching, every screen canvas is refreshed (scale factor and layout).
//
// Who is hit: the topmost widget under the pointer that takes hits: an active object with
// a RectTransform containing the point and an enabled Image or Text with `raycastTarget`,
// or an enabled PointerHandler component. Topmost follows the draw order (see Canvas): a
// later canvas (higher sortingOrder, then later made) above an earlier one; inside one,
// depth first, a child above its parent, a later sibling above an earlier one. A button
// group that does not block raycasts takes its subtree out of the search. The hit object
// hands the event to its first enabled PointerHandler, or its nearest parent's: a label on
// a button clicks the button, a bare panel swallows the event.
//
// What is sent: down → OnPointerDown to the handler hit; moves while held → OnDrag to that
// same handler; up → OnPointerUp to it, then OnPointerClick if the up lands on the same
// handler. A handler that has become inactive or disabled (or was destroyed) gets nothing.
class EventSystem : public SceneSystem {
public:
    EventSystem() = default;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // The event system registered with the current scene, or nullptr.
    static EventSystem* Current();

    // Queue an event at a screen position (pixels, origin bottom-left). A down while held
    // or an up while not held is logged as a warning; the down releases the held pointer
    // first, the up is dropped.
    void PointerDown(Vector2 screenPosition);
    void PointerUp(Vector2 screenPosition);
    void PointerMove(Vector2 screenPosition);

    void Step(float dt) override;
    // Scene reload: the pressed widget is gone. The pointer's position and state stay.
    void Clear() override;

    // The pointer as of the events dispatched so far (z = 0).
    Vector3 pointerPosition() const { return {position_, 0}; }
    bool pointerDown() const { return down_; }

    // The topmost object that takes hits at a screen point in the current scene, or nullptr.
    GameObject* HitTest(Vector2 screenPoint) const;

private:
    enum class Kind { Down, Up, Move };
    struct Event {
        Kind kind;
        Vector2 position;
    };
    struct Target {
        Handle<Component> component;  // the handler's component, for liveness
        PointerHandler* handler = nullptr;
        PointerHandler* get() const;  // nullptr once gone, inactive or disabled
    };

    Target HandlerAt(Vector2 screenPoint) const;
    void Dispatch(const Event& e);

    std::vector<Event> queue_;
    Vector2 position_{0, 0};
    bool down_ = false;
    Target pressed_;
};
