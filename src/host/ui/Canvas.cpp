/*
 * Fits overlay canvases to the screen and lays out the widgets below a canvas. Refresh runs
 * ApplyScreen first, to settle scale and transform, and then LayoutTree passes each object's
 * rectangle down to its children. Enabled canvases sit in one list shared by all scenes, from
 * which RootCanvases picks and sorts those of one scene.
 */
#include "host/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "host/scene/GameObject.h"
#include "host/services/Log.h"
#include "host/ui/CanvasScaler.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Screen.h"

namespace {
// Live canvases of every scene; filtered by scene when read.
std::vector<Canvas*> g_live;

void LayoutTree(Transform& t, const Rect& parentRect) {
    GameObject& o = t.gameObject();
    // An inactive object ends the walk, so its whole branch keeps its old layout.
    if (!o.activeSelf()) return;
    Rect own;  // an object without a rectangle gives its children an empty one at its origin
    if (auto* rt = o.GetComponent<RectTransform>()) {
        // Below a canvas nothing is a root canvas: its parent chain has one.
        rt->LayOut(parentRect);
        own = rt->LocalRect(parentRect);
    }
    for (Transform* child : t.children()) LayoutTree(*child, own);
}
}  // namespace

bool Canvas::isRootOverlay() const {
    if (renderMode != RenderMode::ScreenSpaceOverlay) return false;
    const Transform* parent = transform().parent();
    return !parent || !parent->gameObject().GetComponentInParent<Canvas>();
}

Rect Canvas::rect() const {
    if (!isRootOverlay()) return {};
    const float s = scaleFactor > 0 ? scaleFactor : 1.0f;
    return {0, 0, static_cast<float>(Screen::width()) / s,
            static_cast<float>(Screen::height()) / s};
}

void Canvas::ApplyScreen() {
    if (!isRootOverlay()) return;
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled())
        scaleFactor = scaler->scaleFactor();
    // Written so that NaN counts as bad too. NaN never equals itself, hence the isnan pair,
    // without which it would be logged at every refresh.
    if (!(scaleFactor > 0)) {
        if (scaleFactor != reportedScale_ &&
            !(std::isnan(scaleFactor) && std::isnan(reportedScale_)))
            Log::Error("Canvas '" + name() + "': scale factor " + std::to_string(scaleFactor) +
                       " must be positive; laid out at 1");
        reportedScale_ = scaleFactor;
    }
    const float s = scaleFactor > 0 ? scaleFactor : 1.0f;
    Transform& t = transform();
    t.SetPosition({0, 0, 0});
    t.SetRotation(Math::Identity());
    // Cancels the parent's scale: s = 2 under a parent scaled by 4 gives a local scale of 0.5. A
    // zero axis is not divided by.
    const Vector3 ps = t.parent() ? t.parent()->lossyScale() : Vector3{1, 1, 1};
    t.localScale = {ps.x != 0 ? s / ps.x : s, ps.y != 0 ? s / ps.y : s, ps.z != 0 ? s / ps.z : s};
}

void Canvas::Refresh() {
    ApplyScreen();
    // A world-space canvas is sized by its own rectangle.
    auto* own = GetComponent<RectTransform>();
    const Rect r = isRootOverlay() ? rect() : own ? own->rect() : Rect{};
    for (Transform* child : transform().children()) LayoutTree(*child, r);
}

std::vector<Canvas*> Canvas::RootCanvases(const Scene& scene) {
    std::vector<Canvas*> out;
    for (Canvas* c : g_live)
        if (&c->scene() == &scene && c->isActiveAndEnabled() && c->isRootOverlay())
            out.push_back(c);
    // The list is in order of enabling and std::sort is not stable, so ties need the creation
    // index.
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->creationIndex() < b->creationIndex();
    });
    return out;
}

void Canvas::Awake() { Refresh(); }
void Canvas::OnEnable() { g_live.push_back(this); }
// The list holds bare pointers, so a canvas must leave it before it dies.
void Canvas::OnDisable() { std::erase(g_live, this); }
