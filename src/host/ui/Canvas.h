#pragma once

#include <vector>

#include "host/scene/Behaviour.h"
#include "host/ui/Rect.h"

class Scene;

// The root of a widget tree.
//
// A screen-overlay canvas (the default) covers the whole screen. Its transform is driven:
// origin at the screen's bottom-left corner, scaled by `scaleFactor`, so that the world
// coordinates of every widget under it are screen pixels (z is ignored) and one canvas unit
// is `scaleFactor` pixels. Its layout rectangle is the screen in canvas units, with the
// pivot at its lower-left corner. A world-space canvas (health bars over heads) is placed
// by its own transform and sized by its own RectTransform; it takes no pointer events.
//
// Draw and pointer order: canvases by ascending `sortingOrder`, equal orders by creation
// (a later canvas on top); inside a canvas, depth first, a child above its parent and a
// later sibling above an earlier one. A canvas below another canvas is laid out as a plain
// rectangle of its parent and its own `sortingOrder` is not used.
class Canvas : public Behaviour {
public:
    enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // Pixels per canvas unit, > 0. A CanvasScaler on the same object overwrites it from the
    // screen size whenever the canvas is refreshed.
    float scaleFactor = 1;
    int sortingOrder = 0;

    // A screen-overlay canvas with no canvas above it: it drives its transform and layout.
    bool isRootOverlay() const;
    // The screen in canvas units (overlay roots); empty otherwise.
    Rect rect() const;

    // Takes the scale factor from the scaler and places the transform (overlay roots only).
    void ApplyScreen();
    // ApplyScreen, then lays out every active widget below: each RectTransform's local
    // position follows its anchors (see RectTransform). The EventSystem refreshes every
    // canvas at the start of each frame; widget queries refresh their own chain on demand.
    void Refresh();

    // Active and enabled root overlay canvases of `scene`, in draw order (bottom first).
    static std::vector<Canvas*> RootCanvases(const Scene& scene);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float reportedScale_ = 1;  // the last bad scale factor logged, so that it is logged once
};
