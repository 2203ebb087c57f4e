#pragma once

#include <string>

#include "host/math/Color.h"
#include "host/math/Math.h"
#include "host/scene/Template.h"

class Button;
class GameObject;
class Image;
class ObjectUIPointer;
class RectTransform;
class Scene;
class Text;
class Transform;

// Widgets of the display and the small world-space bars, and the widget templates the
// logic copies (health bar, strength-bar band and marker, mini-map icons). Sizes and
// positions are in canvas units of the HUD's 1080 x 1920 reference layout.
class WidgetTemplates {
public:
    // Where a widget sits in its parent: anchors and pivot as fractions, then the pivot's
    // offset from the anchor point and the size.
    struct Place {
        Vector2 anchorMin{0.5f, 0.5f};
        Vector2 anchorMax{0.5f, 0.5f};
        Vector2 pivot{0.5f, 0.5f};
        Vector2 position{0, 0};
        Vector2 size{100, 100};  // added to the anchors' share of the parent
    };
    // `size` about the point `anchor` of the parent, the pivot at the same fraction of the
    // widget (so (0, 1) puts the widget's top-left corner at the parent's top-left).
    static Place At(Vector2 anchor, Vector2 position, Vector2 size);
    // Stretched over the whole parent.
    static Place Fill();

    // Puts an existing widget at `place` in its parent.
    static void Reshape(RectTransform& rect, const Place& place);
    static GameObject& Widget(Scene& s, const std::string& name, Transform* parent, Place place);
    static Image& Panel(Scene& s, const std::string& name, Transform* parent, Place place,
                        Color color);
    static Text& Label(Scene& s, const std::string& name, Transform* parent, Place place,
                       const std::string& text, float fontSize, Color color = Color::White());
    // A button: an Image with a Button on `name`, its label a child "Label".
    static Button& LabelledButton(Scene& s, const std::string& name, Transform* parent, Place place,
                                  const std::string& label, Color color);

    // A bar floating in the world at `local` under `parent` and turned to the camera: a
    // world-space canvas with a BillBoard on the root, a child "Slider" with its fill. 1.2 by
    // 0.18 units.
    static GameObject& WorldBar(Scene& s, const std::string& name, Transform* parent,
                                Vector3 local);

    // The palette's health bar: a WorldBar whose Slider carries the HealthBar.
    static Template HealthBar();
    // One band of the strength bar: a 0..1 slider as wide as the bar, with its fill image.
    static Template StrengthBand(Vector2 size);
    // The player's marker over the strength bar.
    static Template YouMarker();
    // A screen-edge pointer at `target`, made as a child of it (it moves itself onto the
    // pointer canvas when it wakes): an arrow image `sprite` as its first child, and with
    // `withNumber` a label for the stock a depot shows.
    static ObjectUIPointer& ScreenPointer(Scene& s, GameObject& target, const std::string& sprite,
                                          bool withNumber);
    // A mini-map icon: an Image on the root.
    static Template MapIcon(const std::string& name, Vector2 size, const std::string& sprite);

    // Around the game (extras). A number that flies into a counter: a label with a
    // FlyingNumber, anchored at its parent's lower-left corner.
    static Template FlyingNumber(float fontSize, Color color);
    // A tile of a level strip: a button `size` big with its number in the upper part and
    // three small "Star" images along the bottom.
    static Button& LevelTile(Scene& s, Transform* parent, Place place);
};
