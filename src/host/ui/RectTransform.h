#pragma once

#include <array>
#include <cstdint>

#include "host/scene/Component.h"
#include "host/ui/Rect.h"

class Canvas;

// The layout rectangle of a widget, beside its Transform. Sizes and positions are in the
// units of the parent's layout (canvas units under a screen canvas).
//
// The rectangle's size is its share of the parent's rectangle between the anchors plus
// `sizeDelta`; `pivot` is the point of the rectangle (0..1 on each axis) that sits at the
// Transform's local position. The anchored position is that pivot point measured from the
// anchor reference point: the point of the parent's anchor area at the pivot's fraction
// (with both anchors equal, simply the anchor point).
//
// The Transform's local position and the anchored position are two views of one place.
// Setting either moves the widget; when the anchors, the pivot or the parent's rectangle
// change (a new screen size, a new parent), the anchored position is kept and the local
// position follows. A local position written through the Transform, or a re-parenting
// that keeps the world placement, is taken as it stands and becomes the new anchored
// position. Layout happens when a canvas refreshes (every frame, by the EventSystem) and
// whenever this rectangle is queried.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};  // fractions of the parent's rectangle
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};  // added to the anchor area's size
    Vector2 pivot{0.5f, 0.5f};    // fraction of this rectangle

    Vector2 anchoredPosition();
    void SetAnchoredPosition(Vector2 position);

    // This rectangle in its own local units, relative to its pivot.
    Rect rect() const;
    // Corners in world coordinates: lower-left, upper-left, upper-right, lower-right.
    std::array<Vector3, 4> worldCorners();
    // The bounding box of the corners in screen pixels; empty when the widget is not under
    // a screen-overlay canvas.
    Rect screenRect();
    // The chain laid out from the root canvas down as screenRect() does, without working out
    // the corners: rect() into `own`. False when not under a screen-overlay canvas.
    bool LayOutFromRoot(Rect& own);
    // Whether a screen point (pixels) lies on the widget, turned and scaled as it is. Always
    // false for widgets that are not under a screen-overlay canvas.
    bool Contains(Vector2 screenPoint);

    // What the layout remembers besides the public fields: the anchored position and the
    // local position it last wrote or accepted (for callers that keep results while nothing
    // a layout reads has changed).
    Vector2 keptAnchored() const { return anchored_; }
    Vector2 keptLocal() const { return laidOut_; }

    // The screen-overlay root canvas this widget is drawn on, or nullptr.
    Canvas* canvas() const;

    // Layout plumbing for Canvas: the rectangle given the parent's, and the local position
    // brought in line with the anchors in that parent rectangle.
    Rect LocalRect(const Rect& parentRect) const;
    void SyncTo(const Rect& parentRect);
    // SyncTo for a widget known not to be a root canvas (one below a canvas): the canvas
    // look-up is most of a layout's cost.
    void LayOut(const Rect& parentRect);

private:
    Rect ParentRect() const;
    Vector2 AnchorReference(const Rect& parentRect) const;
    // The rectangles from this one up to the root overlay canvas, nearest first (that
    // canvas itself when this is one); `root` is null when there is none above.
    struct Chain;
    void FindChain(Chain& chain);
    // Lays out the root canvas and every rectangle of `chain` from it down to this one; gives
    // this one's parent rectangle and its own, as ParentRect() and rect() give them now.
    void LayOutChain(Chain& chain, Rect& parentRect, Rect& own);
    // Lays out the root canvas and every rectangle from it down to this one.
    void SyncChain();
    std::array<Vector3, 4> CornersOf(const Rect& own);

    Vector2 anchored_{0, 0};
    // The local position the layout last wrote or accepted: a difference means the
    // Transform was moved directly. A new widget counts as laid out at (0, 0).
    Vector2 laidOut_{0, 0};
    // The last corners worked out, for the transform's world stamp and the rectangle they
    // came from (stamp 0: none yet).
    std::uint64_t cornersStamp_ = 0;
    Rect cornersRect_;
    std::array<Vector3, 4> corners_{};
};
