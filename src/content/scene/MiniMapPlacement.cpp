/*
 * Chooses the corner where the mini-map covers least. Place moves the map's rectangle to the
 * candidates in order, scores each by its overlap with the islands on screen and the display
 * pieces in keepClear, and settles on the lowest score. The islands' rectangles come from
 * projecting their ground, whose world-space points are cached per collider in outlines_ and
 * shared between calls.
 */
#include "content/scene/MiniMapPlacement.h"

#include <algorithm>
#include <limits>

#include "host/physics/MeshCollider.h"
#include "host/render/Camera.h"
#include "host/scene/GameObject.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Screen.h"
#include "presentation/MiniMap.h"
#include "world/Island.h"

namespace {
float OverlapArea(const Rect& a, const Rect& b) {
    // Both extents must be positive: rectangles apart on both axes would otherwise multiply two
    // negatives into an area.
    const float w = std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x);
    const float h = std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}
}  // namespace

const std::vector<Vector3>& MiniMapPlacement::OutlineOf(const MeshCollider& ground) const {
    auto it = std::find_if(outlines_.begin(), outlines_.end(),
                           [&](const Outline& o) { return o.ground == &ground; });
    if (it == outlines_.end()) it = outlines_.insert(outlines_.end(), Outline{&ground});
    const Transform& t = ground.transform();
    const std::uint64_t stamp = t.worldStamp();
    // A moved transform, a new mesh version or a different vertex count makes the kept points
    // stale.
    if (it->stamp != stamp || it->meshVersion != ground.meshVersion() ||
        it->points.size() != ground.vertices.size()) {
        it->points.clear();
        for (const Vector3& v : ground.vertices) it->points.push_back(t.TransformPoint(v));
        it->stamp = stamp;
        it->meshVersion = ground.meshVersion();
    }
    return it->points;
}

Rect MiniMapPlacement::IslandOnScreen(Island& island) const {
    if (!_camera) return {};
    const Camera::Projection view = _camera->projection();
    bool any = false;
    Vector2 lo{0, 0}, hi{0, 0};
    const auto add = [&](Vector3 world) {
        const Vector3 s = view.ToScreen(world);
        if (s.z <= 0) return;  // behind the camera
        const Vector2 p{s.x, s.y};
        lo = any ? glm::min(lo, p) : p;
        hi = any ? glm::max(hi, p) : p;
        any = true;
    };
    // Added first, so an island without active ground still gives a point, whose empty rectangle
    // overlaps nothing.
    add(island.transform().position());
    // The ground's outline: the island as it lies on the sea.
    const auto addGround = [&](const GameObject& o) {
        if (!o.activeInHierarchy()) return;
        if (const auto* ground = o.GetComponent<MeshCollider>())
            for (const Vector3& p : OutlineOf(*ground)) add(p);
    };
    addGround(island.gameObject());
    for (const Transform* child : island.transform().children()) addGround(child->gameObject());
    if (!any) return {};
    // An island near enough to fill the screen cannot be missed: what must stay in view is
    // its middle, at most 15% of the screen either way about where its centre is drawn.
    const Vector3 c = view.ToScreen(island.transform().position());
    // On a 1080 x 1920 screen half is 162 x 288, so the result is at most 324 x 576. The centre is
    // already within lo and hi here, so the clamp cannot turn them inside out.
    if (c.z > 0) {
        const Vector2 half{Screen::width() * 0.15f, Screen::height() * 0.15f};
        lo = glm::max(lo, Vector2{c.x, c.y} - half);
        hi = glm::min(hi, Vector2{c.x, c.y} + half);
    }
    return Rect::MinMax(lo, hi);
}

void MiniMapPlacement::Place() {
    if (!_map || corners.empty()) return;
    auto* rect = _map->GetComponent<RectTransform>();
    if (!rect) return;
    std::vector<Rect> avoid;
    for (Island* island : _map->islands)
        if (island) avoid.push_back(IslandOnScreen(*island));
    std::vector<Rect> hud;
    for (RectTransform* piece : keepClear)
        if (piece && piece->gameObject().activeInHierarchy()) hud.push_back(piece->screenRect());

    std::size_t best = 0;
    float bestCovered = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < corners.size(); ++i) {
        rect->anchorMin = rect->anchorMax = rect->pivot = corners[i].anchor;
        rect->SetAnchoredPosition(corners[i].position);
        // Read only after the move, since the rectangle depends on the anchors and position just
        // set.
        const Rect at = rect->screenRect();
        float covered = 0;
        for (const Rect& r : avoid) covered += OverlapArea(at, r);
        // A piece of the display in the way counts as much as a whole map covered.
        for (const Rect& r : hud)
            if (OverlapArea(at, r) > 0) covered += at.width * at.height;
        // Strictly less, so on a tie the earlier corner wins: the order of corners is their
        // preference.
        if (covered < bestCovered) {
            bestCovered = covered;
            best = i;
        }
        if (covered == 0) break;
    }
    // The loop leaves the map at the last corner tried, which need not be the best.
    rect->anchorMin = rect->anchorMax = rect->pivot = corners[best].anchor;
    rect->SetAnchoredPosition(corners[best].position);
}
