/*
 * Walks the scene's canvases and turns their images and texts into ImGui draw commands. DrawCanvas
 * applies the screen to a canvas and starts DrawTree at its children; DrawTree paints an object
 * before its children, so call order is stacking order. Each drawn object's world corners are
 * converted to ImGui points once and serve both its image and its label.
 */
#include "app/desktop/HudRenderer.h"

#include "app/desktop/TextPainter.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/ui/Button.h"
#include "host/ui/ButtonGroup.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"

void HudRenderer::Draw(Scene& scene, ImDrawList& list, const ScreenSpace& screen,
                       const Canvas* skip) {
    widgets_ = 0;
    for (Canvas* canvas : Canvas::RootCanvases(scene))
        if (canvas != skip) DrawCanvas(*canvas, list, screen);
}

void HudRenderer::DrawCanvas(Canvas& canvas, ImDrawList& list, const ScreenSpace& screen) {
    canvas.ApplyScreen();
    for (Transform* child : canvas.transform().children()) DrawTree(*child, list, screen);
}

void HudRenderer::DrawTree(Transform& t, ImDrawList& list, const ScreenSpace& screen) {
    GameObject& o = t.gameObject();
    // An inactive object hides its whole subtree, while one without a RectTransform is merely
    // passed over and its children are still visited.
    if (!o.activeSelf()) return;
    if (auto* rt = o.GetComponent<RectTransform>()) {
        auto* image = o.GetComponent<Image>();
        auto* label = o.GetComponent<Text>();
        const bool drawImage = image && image->enabled();
        const bool drawText = label && label->enabled() && !label->text.empty();
        if (drawImage || drawText) {
            const float alpha = ButtonGroup::GroupAlpha(t);
            const auto corners = rt->worldCorners();
            std::array<ImVec2, 4> q;
            for (int i = 0; i < 4; ++i) q[i] = screen.ToImGui(Vector2(corners[i]));
            if (drawImage) {
                // The pressed button may be further up the tree, so an icon inside a held button
                // darkens with it; the last argument below is true only when this object has a
                // Button itself.
                const Button* button = o.GetComponentInParent<Button>();
                const float shade = button && button->isPressed() ? 0.82f : 1.0f;
                images_.Draw(list, q, *image, alpha, shade, o.GetComponent<Button>() != nullptr);
                ++widgets_;
            }
            if (drawText) {
                const auto [lo, hi] = ScreenSpace::Bounds(q);
                // The label's scale on screen: the canvas' pixels per unit times any scaling
                // of the widgets above (a wobbling button).
                const float size = screen.Length(label->fontSize * t.lossyScale().y);
                text_.Draw(list, label->text, lo, hi, size, label->alignment, label->color, alpha);
                ++widgets_;
            }
        }
    }
    for (Transform* child : t.children()) DrawTree(*child, list, screen);
}
