#include "content/scene/PointerLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "host/render/Camera.h"
#include "host/scene/GameObject.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasScaler.h"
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
// pointer's number upright, so the turned rectangle's corners cover nothing. `own` is the
// widget's laid-out rectangle; its middle is where the corners' bounding box has its middle.
Rect UprightAt(RectTransform& r, const Rect& own) {
    const Transform& t = r.transform();
    const Vector3 scale = t.lossyScale();
    const Vector2 middle = own.center();
    const Vector2 centre{t.TransformPoint({middle.x, middle.y, 0})};
    const Vector2 size = own.size() * Vector2{std::abs(scale.x), std::abs(scale.y)};
    return Rect::MinMax(centre - size * 0.5f, centre + size * 0.5f);
}

// The pieces below a widget laid out from its rectangle down, as each one's own walk from
// the root canvas would lay it out (`parentOwn` null: the parent has no rectangle).
void AddShownBelow(const Transform& t, const Rect* parentOwn, Rect& all) {
    for (Transform* child : t.children()) {
        GameObject& part = child->gameObject();
        if (!part.activeSelf()) continue;
        Rect own;
        const Rect* below = nullptr;
        if (auto* rect = part.GetComponent<RectTransform>()) {
            const Rect parentRect = parentOwn ? *parentOwn : Rect{};
            rect->LayOut(parentRect);
            own = rect->LocalRect(parentRect);
            below = &own;
            if (part.GetComponent<Image>() || part.GetComponent<Text>())
                all = Union(all, UprightAt(*rect, own));
        }
        AddShownBelow(*child, below, all);
    }
}
}  // namespace

Rect PointerLayout::Footprint(RectTransform& pointer) {
    Rect own;
    if (!pointer.LayOutFromRoot(own)) return {};  // nowhere on the screen
    Rect all = UprightAt(pointer, own);
    AddShownBelow(pointer.transform(), &own, all);
    return all;
}

namespace {
// Appends values to a key as their bits, in 32-bit words.
class KeyWriter {
public:
    explicit KeyWriter(std::vector<std::uint32_t>& key) : key_(key) {
        if (key_.size() < 256) key_.resize(256);
    }
    ~KeyWriter() { key_.resize(used_); }
    KeyWriter(const KeyWriter&) = delete;
    KeyWriter& operator=(const KeyWriter&) = delete;

    template <class T>
    void Put(const T& value) {
        static_assert(sizeof(T) % sizeof(std::uint32_t) == 0);
        constexpr std::size_t words = sizeof(T) / sizeof(std::uint32_t);
        if (used_ + words > key_.size()) key_.resize(2 * key_.size() + words);
        std::memcpy(key_.data() + used_, &value, sizeof(T));
        used_ += words;
    }
    void PutLocal(const Transform& t) {
        Put(t.localPosition);
        Put(t.localRotation);
        Put(t.localScale);
    }
    void PutRect(const RectTransform* r) {
        Put(r);
        if (!r) return;
        Put(r->anchorMin);
        Put(r->anchorMax);
        Put(r->sizeDelta);
        Put(r->pivot);
        Put(r->keptAnchored());
        Put(r->keptLocal());
    }
    // The widget and everything shown below it, as Footprint reads them.
    void PutShown(const Transform& t) {
        const GameObject& o = t.gameObject();
        Put(&t);
        PutLocal(t);
        PutRect(o.GetComponent<RectTransform>());
        Put(o.GetComponent<Image>());
        Put(o.GetComponent<Text>());
        Put(o.GetComponent<Canvas>());
        Put(static_cast<std::uint32_t>(t.children().size()));
        for (const Transform* child : t.children()) {
            if (child->gameObject().activeSelf()) {
                Put(std::uint32_t{1});
                PutShown(*child);
            } else {
                Put(std::uint32_t{0});
                Put(child);
            }
        }
    }

private:
    std::vector<std::uint32_t>& key_;
    std::size_t used_ = 0;
};
}  // namespace

// Everything a pointer's footprint is worked out from, as bits: the screen, the chain above
// it (canvases with their scale), and each shown piece's place, rectangle and layout memory.
void PointerLayout::FootprintKey(RectTransform& pointer, std::vector<std::uint32_t>& key) {
    KeyWriter w(key);
    w.Put(Screen::width());
    w.Put(Screen::height());
    for (const Transform* a = pointer.transform().parent(); a; a = a->parent()) {
        const GameObject& o = a->gameObject();
        w.Put(a);
        w.PutLocal(*a);
        w.PutRect(o.GetComponent<RectTransform>());
        const Canvas* c = o.GetComponent<Canvas>();
        w.Put(c);
        if (c) {
            w.Put(static_cast<std::uint32_t>(c->renderMode));
            w.Put(c->scaleFactor);
            const CanvasScaler* scaler = o.GetComponent<CanvasScaler>();
            w.Put(scaler);
            if (scaler) {
                w.Put(static_cast<std::uint32_t>(scaler->enabled() ? 1 : 0));
                w.Put(scaler->scaleFactor());
            }
        }
    }
    w.PutShown(pointer.transform());
}

// A pointer mostly stands where it stood a frame ago, and once moved, where it was moved to
// then: the footprints of its last two states are kept with what they were worked out from.
// While the camera moves nothing is ever found again, so a pointer that keeps missing only
// looks on two frames out of sixteen (enough to notice that it stands still again).
Rect PointerLayout::KeptFootprint(std::size_t i, RectTransform& pointer) {
    if (kept_.size() <= i) kept_.resize(i + 1);
    Kept& kept = kept_[i];
    if (kept.misses >= 2 && arranged_ % 16 >= 2) return Footprint(pointer);
    FootprintKey(pointer, key_);
    for (Kept::State& state : kept.states)
        if (state.known && state.key == key_) {
            kept.misses = 0;
            return state.footprint;
        }
    if (kept.misses < 2) ++kept.misses;
    Kept::State& state = kept.states[kept.next];
    kept.next = 1 - kept.next;
    state.known = true;
    state.key = key_;
    state.footprint = Footprint(pointer);
    return state.footprint;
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
    ++arranged_;

    const Rect screen{0, 0, static_cast<float>(Screen::width()),
                      static_cast<float>(Screen::height())};
    std::vector<Rect>& taken = taken_;
    taken.clear();
    // The pieces' own rectangles: what they draw stays inside them, give or take `gap`.
    for (RectTransform* piece : keepClear)
        if (piece && piece->gameObject().activeInHierarchy())
            taken.push_back(Grown(piece->screenRect(), gap));
    const float scale = _pointerCanvas->scaleFactor > 0 ? _pointerCanvas->scaleFactor : 1.0f;

    for (std::size_t i = 0; i < shown_.size(); ++i) {
        ObjectUIPointer* pointer = shown_[i];
        GameObject& o = pointer->gameObject();
        const Rect wanted = wanted_ = KeptFootprint(i, *pointer->m_RectTransform);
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
                placed = KeptFootprint(i, rect);
                known = fits(placed);
                if (!known) o.transform().SetRotation(turned);
            }
            if (!known) placed = KeptFootprint(i, rect);
        }
        taken.push_back(Grown(placed, gap * 0.5f));
    }
}
