#pragma once

#include <imgui.h>

#include <vector>

#include "app/desktop/ImagePainter.h"
#include "app/desktop/ScreenSpace.h"

class Camera;
class GameObject;
class Scene;
class TextPainter;

// What the world shows on top of its shapes, drawn flat through an ImGui draw list under the
// HUD, far to near: text-mesh labels (the floating "+5"), widgets that are not on a screen
// canvas (health and hunger bars over heads: their images at their world corners, turned as
// their billboards turn them), and playing particle effects as a splash of droplets that
// settles into a pool, in the colour of a renderer on the effect's object or above it (dark
// red when none).
class WorldOverlay {
public:
    explicit WorldOverlay(const TextPainter& text) : text_(text) {}
    void Draw(Scene& scene, const Camera& camera, ImDrawList& list, const ScreenSpace& screen);

private:
    struct Mark {
        float depth;
        GameObject* object;
        int kind;  // 0 label, 1 widget, 2 effect
    };
    void Visit(GameObject& o, const Camera& camera, bool underCanvas);
    void DrawLabel(GameObject& o, const Camera& camera, ImDrawList& list, const ScreenSpace& s);
    void DrawWidget(GameObject& o, const Camera& camera, ImDrawList& list, const ScreenSpace& s);
    void DrawEffect(GameObject& o, const Camera& camera, ImDrawList& list, const ScreenSpace& s);

    const TextPainter& text_;
    ImagePainter images_;
    std::vector<Mark> marks_;
};
