#pragma once

#include <imgui.h>

#include "app/desktop/ImagePainter.h"
#include "app/desktop/ScreenSpace.h"

class Canvas;
class Scene;
class TextPainter;
class Transform;

// Draws the widget tree the logic keeps: every active and enabled root screen canvas of the
// scene in the EventSystem's draw order (Canvas::RootCanvases, then depth first, a child
// over its parent, a later sibling over an earlier one), each Image as its shape and each
// Text in its rectangle at its font size times the canvas' scale, faded by the button groups
// above it. A button held down is drawn a shade darker. Reads the widgets only (their layout
// is brought up to date, as any query of a rectangle does).
class HudRenderer {
public:
    explicit HudRenderer(const TextPainter& text) : text_(text) {}
    // `skip`: a canvas left out (drawn apart, over something else, with DrawCanvas).
    void Draw(Scene& scene, ImDrawList& list, const ScreenSpace& screen,
              const Canvas* skip = nullptr);
    void DrawCanvas(Canvas& canvas, ImDrawList& list, const ScreenSpace& screen);

    int widgetCount() const { return widgets_; }  // images and texts drawn by the last Draw

private:
    void DrawTree(Transform& t, ImDrawList& list, const ScreenSpace& screen);

    const TextPainter& text_;
    ImagePainter images_;
    int widgets_ = 0;
};
