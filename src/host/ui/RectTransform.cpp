#include "host/ui/RectTransform.h"

#include <vector>

#include "host/scene/GameObject.h"
#include "host/ui/Canvas.h"

namespace {
bool DrivenByCanvas(const GameObject& o) {
    const Canvas* c = o.GetComponent<Canvas>();
    return c && c->isRootOverlay();
}
}  // namespace

Rect RectTransform::ParentRect() const {
    const Transform* parent = transform().parent();
    if (!parent) return {};
    const GameObject& p = parent->gameObject();
    if (const Canvas* c = p.GetComponent<Canvas>(); c && c->isRootOverlay()) return c->rect();
    if (const auto* rt = p.GetComponent<RectTransform>()) return rt->rect();
    return {};
}

Rect RectTransform::LocalRect(const Rect& parentRect) const {
    const Vector2 size = parentRect.size() * (anchorMax - anchorMin) + sizeDelta;
    const Vector2 min = -pivot * size;
    return {min.x, min.y, size.x, size.y};
}

Rect RectTransform::rect() const {
    if (const Canvas* c = GetComponent<Canvas>(); c && c->isRootOverlay()) return c->rect();
    return LocalRect(ParentRect());
}

Vector2 RectTransform::AnchorReference(const Rect& parentRect) const {
    return parentRect.min() + parentRect.size() * (anchorMin + (anchorMax - anchorMin) * pivot);
}

void RectTransform::SyncTo(const Rect& parentRect) {
    if (DrivenByCanvas(gameObject())) return;
    LayOut(parentRect);
}

void RectTransform::LayOut(const Rect& parentRect) {
    Transform& t = transform();
    const Vector2 ref = AnchorReference(parentRect);
    const Vector2 local{t.localPosition.x, t.localPosition.y};
    if (local == laidOut_) {
        // Untouched since the last layout (or never placed): keep the anchored position.
        t.localPosition.x = ref.x + anchored_.x;
        t.localPosition.y = ref.y + anchored_.y;
        laidOut_ = {t.localPosition.x, t.localPosition.y};
    } else {
        // Moved through its Transform, or re-parented keeping its world placement: the
        // place it has now wins.
        anchored_ = local - ref;
        laidOut_ = local;
    }
}

void RectTransform::SyncChain() {
    std::vector<RectTransform*> chain;
    Canvas* root = nullptr;
    for (Transform* t = &transform(); t; t = t->parent()) {
        GameObject& o = t->gameObject();
        if (auto* c = o.GetComponent<Canvas>(); c && c->isRootOverlay()) {
            root = c;
            break;
        }
        if (auto* rt = o.GetComponent<RectTransform>()) chain.push_back(rt);
    }
    if (root) root->ApplyScreen();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->SyncTo((*it)->ParentRect());
}

Vector2 RectTransform::anchoredPosition() {
    SyncChain();
    return anchored_;
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    SyncChain();
    anchored_ = position;
    Transform& t = transform();
    const Vector2 ref = AnchorReference(ParentRect());
    t.localPosition.x = ref.x + position.x;
    t.localPosition.y = ref.y + position.y;
    laidOut_ = {t.localPosition.x, t.localPosition.y};
}

std::array<Vector3, 4> RectTransform::worldCorners() {
    SyncChain();
    const Rect r = rect();
    const Transform& t = transform();
    return {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x, r.yMax(), 0}),
            t.TransformPoint({r.xMax(), r.yMax(), 0}), t.TransformPoint({r.xMax(), r.y, 0})};
}

Canvas* RectTransform::canvas() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->isRootOverlay()) return c;
    return nullptr;
}

Rect RectTransform::screenRect() {
    if (!canvas()) return {};
    const auto c = worldCorners();
    Vector2 lo{c[0]}, hi{c[0]};
    for (const Vector3& p : c) {
        lo = glm::min(lo, Vector2{p});
        hi = glm::max(hi, Vector2{p});
    }
    return Rect::MinMax(lo, hi);
}

bool RectTransform::Contains(Vector2 p) {
    if (!canvas()) return false;
    const auto c = worldCorners();
    // Solve p = c0 + a * (c3 - c0) + b * (c1 - c0): inside when a and b are in [0, 1).
    const Vector2 o{c[0]}, ex = Vector2{c[3]} - o, ey = Vector2{c[1]} - o, d = p - o;
    const float det = ex.x * ey.y - ex.y * ey.x;
    if (det == 0) return false;  // collapsed to a line (scaled to zero, say)
    const float a = (d.x * ey.y - d.y * ey.x) / det;
    const float b = (ex.x * d.y - ex.y * d.x) / det;
    return a >= 0 && a < 1 && b >= 0 && b < 1;
}
