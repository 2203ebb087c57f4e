#include "content/scene/PointerLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "host/render/Camera.h"
#include "host/scene/GameObject.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Screen.h"
#include "host/ui/Text.h"
#include "presentation/ObjectUIPointer.h"

namespace {
Rect Union(const Rect& a, const Rect& b) {
    return Rect::MinMax(glm::min(a.min(), b.min()), glm::max(a.max(), b.max()));
}

Rect Moved(const Rect& r, Vector2 by) { return {r.x + by.x, r.y + by.y, r.width, r.height}; }

Rect Grown(const Rect& r, float by) {
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

bool Overlap(const Rect& a, const Rect& b) {
    return std::min(a.xMax(), b.xMax()) > std::max(a.x, b.x) &&
           std::min(a.yMax(), b.yMax()) > std::max(a.y, b.y);
}

// Upright about where it is drawn: the arrow is round, and the renderer draws a turned
// pointer's number upright, so the turned rectangle's corners cover nothing.
Rect Upright(RectTransform& r) {
    const Vector3 scale = r.transform().lossyScale();
    const Vector2 size = r.rect().size() * Vector2{std::abs(scale.x), std::abs(scale.y)};
    const Vector2 centre = r.screenRect().center();
    return Rect::MinMax(centre - size * 0.5f, centre + size * 0.5f);
}

void AddShownBelow(const Transform& t, Rect& all) {
    for (Transform* child : t.children()) {
        GameObject& part = child->gameObject();
        if (!part.activeSelf()) continue;
        if (auto* rect = part.GetComponent<RectTransform>();
            rect && (part.GetComponent<Image>() || part.GetComponent<Text>()))
            all = Union(all, Upright(*rect));
        AddShownBelow(*child, all);
    }
}
}  // namespace

Rect PointerLayout::Footprint(RectTransform& pointer) {
    Rect all = Upright(pointer);
    AddShownBelow(pointer.transform(), all);
    return all;
}

// One of the first few candidates mostly fits: instead of all (2n + 3)^2 being sorted, each
// row of shifts (one dy) is walked along the dx sorted by size, the rows merged on a heap. The
// distance grows (never falls) along a row, so equal distances come out together: each such
// group is tried in the order the shifts were made.
template <class Fits>
void PointerLayout::NearestFitting(const Fits& fits, Vector2& best) {
    const std::vector<float>& xs = xs_;
    const std::vector<float>& ys = ys_;
    std::vector<Column>& columns = columns_;
    columns.clear();
    for (std::uint32_t i = 0; i < xs.size(); ++i) columns.push_back({xs[i] * xs[i], xs[i], i});
    std::sort(columns.begin(), columns.end(), [](const Column& a, const Column& b) {
        return a.square != b.square ? a.square < b.square : a.index < b.index;
    });
    std::vector<Head>& heads = heads_;
    heads.clear();
    for (std::uint32_t row = 0; row < ys.size(); ++row)
        heads.push_back({columns[0].square + ys[row] * ys[row], row, 0});
    const auto farther = [](const Head& a, const Head& b) { return a.distance > b.distance; };
    std::make_heap(heads.begin(), heads.end(), farther);
    const auto across = static_cast<std::uint32_t>(xs.size());
    std::vector<Shift>& group = shifts_;
    while (!heads.empty()) {
        const float distance = heads.front().distance;
        group.clear();
        while (!heads.empty() && heads.front().distance == distance) {
            std::pop_heap(heads.begin(), heads.end(), farther);
            Head head = heads.back();
            heads.pop_back();
            const float dy = ys[head.row];
            for (;;) {
                const Column& c = columns[head.column];
                group.push_back({distance, c.value, dy, head.row * across + c.index});
                if (++head.column == columns.size()) break;
                head.distance = columns[head.column].square + dy * dy;
                if (head.distance != distance) {
                    heads.push_back(head);
                    std::push_heap(heads.begin(), heads.end(), farther);
                    break;
                }
            }
        }
        std::sort(group.begin(), group.end(),
                  [](const Shift& a, const Shift& b) { return a.order < b.order; });
        for (const Shift& shift : group)
            if (fits(Moved(wanted_, {shift.dx, shift.dy}))) {
                best = {shift.dx, shift.dy};
                return;
            }
    }
}

// Every candidate sorted: for shifts that are not numbers, where distances do not order.
template <class Fits>
void PointerLayout::AllSorted(const Fits& fits, Vector2& best) {
    std::vector<Shift>& shifts = shifts_;
    shifts.clear();
    for (float dy : ys_)
        for (float dx : xs_) shifts.push_back({dx * dx + dy * dy, dx, dy, 0});
    std::stable_sort(shifts.begin(), shifts.end(),
                     [](const Shift& a, const Shift& b) { return a.distance < b.distance; });
    for (const Shift& shift : shifts)
        if (fits(Moved(wanted_, {shift.dx, shift.dy}))) {
            best = {shift.dx, shift.dy};
            return;
        }
}

void PointerLayout::Arrange() {
    if (!_pointerCanvas) return;
    Transform& canvas = _pointerCanvas->transform();
    // The shown pointers, in the canvas' order; mostly none or few.
    shown_.clear();
    for (Transform* child : canvas.children()) {
        GameObject& o = child->gameObject();
        if (!o.activeSelf()) continue;
        auto* pointer = o.GetComponent<ObjectUIPointer>();
        if (pointer && pointer->m_RectTransform && pointer->m_Visuals &&
            pointer->m_Visuals->activeSelf())
            shown_.push_back(pointer);
    }
    if (shown_.empty()) return;

    const Rect screen{0, 0, static_cast<float>(Screen::width()),
                      static_cast<float>(Screen::height())};
    std::vector<Rect>& taken = taken_;
    taken.clear();
    // The pieces' own rectangles: what they draw stays inside them, give or take `gap`.
    for (RectTransform* piece : keepClear)
        if (piece && piece->gameObject().activeInHierarchy())
            taken.push_back(Grown(piece->screenRect(), gap));
    const float scale = _pointerCanvas->scaleFactor > 0 ? _pointerCanvas->scaleFactor : 1.0f;

    for (ObjectUIPointer* pointer : shown_) {
        GameObject& o = pointer->gameObject();
        const Rect wanted = wanted_ = Footprint(*pointer->m_RectTransform);
        const auto fits = [&](const Rect& r) {
            if (r.x < screen.x || r.y < screen.y || r.xMax() > screen.xMax() ||
                r.yMax() > screen.yMax())
                return false;
            return std::none_of(taken.begin(), taken.end(),
                                [&](const Rect& t) { return Overlap(r, t); });
        };
        Vector2 best{0, 0};
        if (!fits(wanted)) {
            // The nearest shift that puts an edge of the footprint against an edge of
            // something in the way (or keeps an axis as it is).
            std::vector<float>& xs = xs_;
            std::vector<float>& ys = ys_;
            // Back onto the screen, for an arrow turned out past its edge.
            xs.assign({0, screen.x - wanted.x, screen.xMax() - wanted.xMax()});
            ys.assign({0, screen.y - wanted.y, screen.yMax() - wanted.yMax()});
            for (const Rect& t : taken) {
                xs.push_back(t.x - wanted.xMax());
                xs.push_back(t.xMax() - wanted.x);
                ys.push_back(t.y - wanted.yMax());
                ys.push_back(t.yMax() - wanted.y);
            }
            // Nearest first (ties in the order made): the first that fits is taken.
            const bool ordinary =
                std::none_of(xs.begin(), xs.end(), [](float v) { return std::isnan(v); }) &&
                std::none_of(ys.begin(), ys.end(), [](float v) { return std::isnan(v); });
            if (ordinary)
                NearestFitting(fits, best);
            else
                AllSorted(fits, best);
        }
        // Where it ends up: a footprint is worked out again only after a change.
        Rect placed = wanted;
        if (best != Vector2{0, 0}) {
            RectTransform& rect = *pointer->m_RectTransform;
            const Vector2 at = rect.anchoredPosition() * scale + best;
            rect.SetAnchoredPosition(at / scale);
            bool known = false;
            // Still pointing at the target from its new place.
            if (GameObject* target = pointer->m_Target.get(); target && pointer->m_Camera) {
                const Vector3 s =
                    pointer->m_Camera->WorldToScreenPoint(target->transform().position());
                const Vector2 toward = Math::Normalized(Vector2{s.x, s.y} - at);
                const Quaternion turned = o.transform().rotation();
                if (toward != Vector2{0, 0})
                    o.transform().SetRotation(
                        Math::LookRotation(Math::forward, {toward.x, toward.y, 0}));
                // A turned arrow is a little wider or taller: keep the old turn if that no
                // longer fits.
                placed = Footprint(rect);
                known = fits(placed);
                if (!known) o.transform().SetRotation(turned);
            }
            if (!known) placed = Footprint(rect);
        }
        taken.push_back(Grown(placed, gap * 0.5f));
    }
}
