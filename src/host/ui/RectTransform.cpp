#include "host/ui/RectTransform.h"

#include <cstring>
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

struct RectTransform::Chain {
    static constexpr int kInPlace = 16;  // deeper widget trees than this are rare
    RectTransform* inPlace[kInPlace];
    std::vector<RectTransform*> more;  // the whole chain, once deeper than kInPlace
    int count = 0;
    Canvas* root = nullptr;

    void Add(RectTransform* r) {
        if (count < kInPlace) {
            inPlace[count] = r;
        } else {
            if (count == kInPlace) more.assign(inPlace, inPlace + kInPlace);
            more.push_back(r);
        }
        ++count;
    }
    RectTransform* operator[](int i) const { return count > kInPlace ? more[i] : inPlace[i]; }
};

void RectTransform::FindChain(Chain& chain) {
    for (Transform* t = &transform(); t; t = t->parent()) {
        GameObject& o = t->gameObject();
        if (auto* c = o.GetComponent<Canvas>(); c && c->isRootOverlay()) {
            chain.root = c;
            return;
        }
        if (auto* rt = o.GetComponent<RectTransform>()) chain.Add(rt);
    }
}

void RectTransform::LayOutChain(Chain& chain, Rect& parentRect, Rect& own) {
    if (chain.root) chain.root->ApplyScreen();
    if (chain.count == 0) {
        // This is the root canvas: sized by the screen, its parent's rectangle as it comes.
        parentRect = ParentRect();
        own = rect();
        return;
    }
    // Top down, each link's rectangle is its child's parent rectangle; the layout moves
    // positions only, so the sizes found on the way stay true.
    Rect above;
    const Transform* aboveAt = nullptr;
    for (int i = chain.count - 1; i >= 0; --i) {
        RectTransform& link = *chain[i];
        const Transform* parent = link.transform().parent();
        if (!parent) {
            parentRect = {};
        } else if (chain.root && parent == &chain.root->transform()) {
            parentRect = chain.root->rect();
        } else if (parent == aboveAt) {
            parentRect = above;
        } else {
            parentRect = {};  // an object without a rectangle
        }
        link.LayOut(parentRect);
        above = link.LocalRect(parentRect);
        aboveAt = &link.transform();
    }
    own = above;
}

void RectTransform::SyncChain() {
    Chain chain;
    FindChain(chain);
    Rect parentRect, own;
    LayOutChain(chain, parentRect, own);
}

Vector2 RectTransform::anchoredPosition() {
    SyncChain();
    return anchored_;
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    Chain chain;
    FindChain(chain);
    Rect parentRect, own;
    LayOutChain(chain, parentRect, own);
    anchored_ = position;
    Transform& t = transform();
    const Vector2 ref = AnchorReference(parentRect);
    t.localPosition.x = ref.x + position.x;
    t.localPosition.y = ref.y + position.y;
    laidOut_ = {t.localPosition.x, t.localPosition.y};
}

// Widgets are asked where they are many times a frame (the pointers' layout, the legend, the
// renderer) and mostly have not moved: the corners are kept while neither the transform's
// world values nor the rectangle changed.
std::array<Vector3, 4> RectTransform::CornersOf(const Rect& r) {
    const Transform& t = transform();
    const std::uint64_t stamp = t.worldStamp();
    if (stamp != cornersStamp_ || std::memcmp(&r, &cornersRect_, sizeof(Rect)) != 0) {
        corners_ = {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x, r.yMax(), 0}),
                    t.TransformPoint({r.xMax(), r.yMax(), 0}),
                    t.TransformPoint({r.xMax(), r.y, 0})};
        cornersStamp_ = stamp;
        cornersRect_ = r;
    }
    return corners_;
}

std::array<Vector3, 4> RectTransform::worldCorners() {
    Chain chain;
    FindChain(chain);
    Rect parentRect, own;
    LayOutChain(chain, parentRect, own);
    return CornersOf(own);
}

Canvas* RectTransform::canvas() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->isRootOverlay()) return c;
    return nullptr;
}

bool RectTransform::LayOutFromRoot(Rect& own) {
    Chain chain;
    FindChain(chain);
    if (!chain.root) return false;
    Rect parentRect;
    LayOutChain(chain, parentRect, own);
    return true;
}

Rect RectTransform::screenRect() {
    Rect own;
    if (!LayOutFromRoot(own)) return {};
    const auto c = CornersOf(own);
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
