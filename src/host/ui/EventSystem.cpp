/*
 * Turns queued pointer positions into calls on widget handlers. Step refreshes the canvases, takes
 * the queue and passes its events to Dispatch in order. A down looks up the handler under the
 * pointer and keeps it in pressed_, which then receives the drags and the release wherever the
 * pointer goes. The lookup finds the topmost object hit, then climbs its parents to the first
 * enabled handler.
 */
#include "host/ui/EventSystem.h"

#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "host/ui/ButtonGroup.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/PointerHandler.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"

namespace {
PointerHandler* HandlerOn(const GameObject& o, Component** owner) {
    // The handler interface is not a Component, so the owning component is handed back as well:
    // the caller needs it to tell later whether the handler is still alive.
    for (const auto& c : o.components())
        if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->enabled()) {
            *owner = c.get();
            return h;
        }
    return nullptr;
}

bool TakesHits(const GameObject& o) {
    for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (dynamic_cast<PointerHandler*>(c.get())) return true;
        if (auto* i = dynamic_cast<Image*>(c.get()); i && i->raycastTarget) return true;
        if (auto* t = dynamic_cast<Text*>(c.get()); t && t->raycastTarget) return true;
    }
    return false;
}

// Walks in draw order; the last hit is the topmost.
void Search(Transform& t, Vector2 p, GameObject*& top) {
    GameObject& o = t.gameObject();
    // Returning here skips the children too, so an inactive parent hides its whole subtree.
    if (!o.activeSelf() || !ButtonGroup::BlocksRaycastsHere(t)) return;
    // Contains lays out the widget's chain of parents, so the cheaper tests come first. Children
    // are searched even when the parent is missed, since they may stick out of it.
    if (auto* rt = o.GetComponent<RectTransform>(); rt && TakesHits(o) && rt->Contains(p)) top = &o;
    for (Transform* child : t.children()) Search(*child, p, top);
}
}  // namespace

EventSystem* EventSystem::Current() {
    Scene* s = Scene::Current();
    // Also null when the system in the Pointer phase is of another type.
    return s ? dynamic_cast<EventSystem*>(s->system(Scene::Phase::Pointer)) : nullptr;
}

void EventSystem::PointerDown(Vector2 p) { queue_.push_back({Kind::Down, p}); }
void EventSystem::PointerUp(Vector2 p) { queue_.push_back({Kind::Up, p}); }
void EventSystem::PointerMove(Vector2 p) { queue_.push_back({Kind::Move, p}); }

void EventSystem::Step(float) {
    Scene* scene = Scene::Current();
    if (!scene) return;
    for (Canvas* c : Canvas::RootCanvases(*scene)) c->Refresh();
    // Handlers may queue more events (a bot reacting, say); those wait for the next frame.
    std::vector<Event> events;
    // Swapping also keeps the loop valid: a handler that queues an event grows queue_, not the
    // vector being walked.
    events.swap(queue_);
    for (const Event& e : events) Dispatch(e);
}

// down_ is left as it is, so the up that follows is still accepted without a warning but reaches
// no handler.
void EventSystem::Clear() { pressed_ = {}; }

void EventSystem::Dispatch(const Event& e) {
    const Vector3 at{e.position, 0};
    switch (e.kind) {
        case Kind::Move:
            if (e.position == position_) return;
            position_ = e.position;
            if (down_)
                if (PointerHandler* h = pressed_.get()) h->OnDrag(at);
            return;
        case Kind::Down:
            if (down_) {
                Log::Warning("EventSystem: pointer down while already down; released first");
                Dispatch({Kind::Up, e.position});
            }
            position_ = e.position;
            down_ = true;
            pressed_ = HandlerAt(e.position);
            if (PointerHandler* h = pressed_.get()) h->OnPointerDown(at);
            return;
        case Kind::Up: {
            if (!down_) {
                Log::Warning("EventSystem: pointer up while not down; ignored");
                return;
            }
            // Brings the held handler to the release point while down_ is still true. Down at (10,
            // 10) then up at (14, 10) gives OnPointerDown, OnDrag at (14, 10), then OnPointerUp.
            Dispatch({Kind::Move, e.position});
            down_ = false;
            // The press is ended before any release callback runs, so handlers already see the
            // pointer as up; the copy keeps the target for the calls below.
            const Target pressed = pressed_;
            pressed_ = {};
            PointerHandler* h = pressed.get();
            if (!h) return;
            h->OnPointerUp(at);
            // OnPointerUp may have disabled or destroyed the widget, so it is checked again before
            // the click.
            if (pressed.get() && HandlerAt(e.position).get() == h) h->OnPointerClick(at);
            return;
        }
    }
}

PointerHandler* EventSystem::Target::get() const {
    // The raw handler pointer is given out only after the handle shows that its component still
    // exists.
    Component* c = component.get();
    return c && c->isActiveAndEnabled() ? handler : nullptr;
}

GameObject* EventSystem::HitTest(Vector2 p) const {
    Scene* scene = Scene::Current();
    if (!scene) return nullptr;
    GameObject* top = nullptr;
    for (Canvas* c : Canvas::RootCanvases(*scene)) Search(c->transform(), p, top);
    return top;
}

EventSystem::Target EventSystem::HandlerAt(Vector2 p) const {
    GameObject* hit = HitTest(p);
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
        Component* owner = nullptr;
        if (PointerHandler* h = HandlerOn(t->gameObject(), &owner))
            return {Handle<Component>(owner), h};
    }
    return {};
}
