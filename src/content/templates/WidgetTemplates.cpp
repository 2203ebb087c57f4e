/*
 * Builds interface widgets from a few layers of helpers. Widget makes an object with a
 * RectTransform shaped by a Place, Panel and Label add an image or a text to it, and buttons,
 * tiles and pointers are put together from those. Some methods build straight into the scene they
 * are given; those returning a Template only wrap the building in a function that runs later, with
 * no parent, so their captured arguments are held by value.
 */
#include "content/templates/WidgetTemplates.h"

#include "entities/HealthBar.h"
#include "extras/FlyingNumber.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"
#include "presentation/BillBoard.h"
#include "presentation/ObjectUIPointer.h"

namespace {
const Vector2 kWorldBarSize{1.2f, 0.18f};
const Color kBarBack{0.1f, 0.1f, 0.1f, 0.8f};
const Vector2 kPointerSize{72, 72};
// Of the screen width, on every side. The pointer is drawn at its size in pixels, so the
// margin must pass half of it (36) on a half-size screen too: 0.07 x 540 = 38.
constexpr float kPointerMargin = 0.07f;

// A slider filling its parent, with a child "Fill" image; the fill is what gets coloured.
Slider& FillSlider(Scene& s, Transform* parent, Color fill) {
    GameObject& o = WidgetTemplates::Widget(s, "Slider", parent, WidgetTemplates::Fill());
    auto& slider = o.AddComponent<Slider>();
    GameObject& f = WidgetTemplates::Widget(s, "Fill", &o.transform(), WidgetTemplates::Fill());
    auto& image = f.AddComponent<Image>();
    image.color = fill;
    // The fill is only for show, so it lets touches through to whatever lies behind it.
    image.raycastTarget = false;
    // The slider shows its value by resizing this rectangle, so it must be the fill's and not the
    // slider's own.
    slider.fillRect = f.GetComponent<RectTransform>();
    return slider;
}
}  // namespace

// One fraction serves as both anchors and as the pivot, so the widget does not stretch and its
// size is taken as it stands. At({0.5, 0}, {0, 10}, {40, 20}) gives a 40 by 20 widget, centred
// across the parent, with its lower edge 10 above the parent's.
WidgetTemplates::Place WidgetTemplates::At(Vector2 anchor, Vector2 position, Vector2 size) {
    return Place{anchor, anchor, anchor, position, size};
}

// With anchors on opposite corners and a size of zero added to them, the widget follows the
// parent's size when that changes.
WidgetTemplates::Place WidgetTemplates::Fill() {
    return Place{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
}

// Writes all five values, so nothing of an earlier placement is left behind. The position comes
// last, once the anchors and pivot it is measured between are set.
void WidgetTemplates::Reshape(RectTransform& rect, const Place& place) {
    rect.anchorMin = place.anchorMin;
    rect.anchorMax = place.anchorMax;
    rect.pivot = place.pivot;
    rect.sizeDelta = place.size;
    rect.SetAnchoredPosition(place.position);
}

GameObject& WidgetTemplates::Widget(Scene& s, const std::string& name, Transform* parent,
                                    Place place) {
    GameObject& o = s.CreateObject(name, parent);
    Reshape(o.AddComponent<RectTransform>(), place);
    return o;
}

Image& WidgetTemplates::Panel(Scene& s, const std::string& name, Transform* parent, Place place,
                              Color color) {
    // raycastTarget stays as Image has it, because LabelledButton needs its panel to take touches;
    // callers that want a mere picture switch it off.
    auto& image = Widget(s, name, parent, place).AddComponent<Image>();
    image.color = color;
    return image;
}

Text& WidgetTemplates::Label(Scene& s, const std::string& name, Transform* parent, Place place,
                             const std::string& text, float fontSize, Color color) {
    auto& label = Widget(s, name, parent, place).AddComponent<Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    // Text must not catch the touch meant for the button beneath it.
    label.raycastTarget = false;
    return label;
}

Button& WidgetTemplates::LabelledButton(Scene& s, const std::string& name, Transform* parent,
                                        Place place, const std::string& label, Color color) {
    Image& image = Panel(s, name, parent, place, color);
    auto& button = image.gameObject().AddComponent<Button>();
    // The font is 0.4 of the height in place.size, so a button 100 high gets size 40. The height
    // has to come from the size, not from stretched anchors, or the font shrinks with it.
    Label(s, "Label", &image.transform(), Fill(), label, place.size.y * 0.4f);
    return button;
}

GameObject& WidgetTemplates::WorldBar(Scene& s, const std::string& name, Transform* parent,
                                      Vector3 local) {
    GameObject& root = s.CreateObject(name, parent);
    root.transform().localPosition = local;
    root.AddComponent<Canvas>().renderMode = Canvas::RenderMode::WorldSpace;
    root.AddComponent<RectTransform>().sizeDelta = kWorldBarSize;
    root.AddComponent<BillBoard>();
    auto& back = root.AddComponent<Image>();
    back.color = kBarBack;
    back.raycastTarget = false;
    FillSlider(s, &root.transform(), Color::White());
    return root;
}

Template WidgetTemplates::HealthBar() {
    return Template{
        "HealthBar", [](Scene& s) -> GameObject& {
            GameObject& root = WorldBar(s, "HealthBar", nullptr, {0, 0, 0});
            // Finds the one Slider that WorldBar made and puts the component beside it, not on the
            // root. The :: picks the class, as plain HealthBar is this method.
            root.GetComponentInChildren<Slider>()->gameObject().AddComponent<::HealthBar>();
            return root;
        }};
}

Template WidgetTemplates::StrengthBand(Vector2 size) {
    return Template{
        "Band", [size](Scene& s) -> GameObject& {
            GameObject& band = Widget(s, "Band", nullptr, At({0.5f, 0.5f}, {0, 0}, size));
            // Unlike in WorldBar, the Slider sits on the root itself, so a copy's Slider is found
            // without searching its children.
            auto& slider = band.AddComponent<Slider>();
            GameObject& fill = Widget(s, "Fill", &band.transform(), Fill());
            auto& image = fill.AddComponent<Image>();
            image.raycastTarget = false;
            slider.fillRect = fill.GetComponent<RectTransform>();
            return band;
        }};
}

Template WidgetTemplates::YouMarker() {
    return Template{
        "You", [](Scene& s) -> GameObject& {
            GameObject& marker = Widget(s, "You", nullptr, At({0.5f, 0.5f}, {0, 0}, {90, 40}));
            Label(s, "YouText", &marker.transform(), Fill(), "YOU", 26);
            return marker;
        }};
}

Template WidgetTemplates::MapIcon(const std::string& name, Vector2 size,
                                  const std::string& sprite) {
    return Template{
        name, [name, size, sprite](Scene& s) -> GameObject& {
            Image& icon = Panel(s, name, nullptr, At({0.5f, 0.5f}, {0, 0}, size), Color::White());
            icon.sprite = sprite;
            icon.raycastTarget = false;
            return icon.gameObject();
        }};
}

ObjectUIPointer& WidgetTemplates::ScreenPointer(Scene& s, GameObject& target,
                                                const std::string& sprite, bool withNumber) {
    // Pivot at the centre: the pointer is placed by its middle and turns about it, so at the
    // edge margin the whole arrow stays on screen whichever way it points.
    const Place place{{0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, kPointerSize};
    GameObject& o = Widget(s, target.name + "Pointer", &target.transform(), place);
    auto& pointer = o.AddComponent<ObjectUIPointer>();
    pointer.m_Target = &target;
    pointer.m_MarginSize = kPointerMargin;
    pointer.m_ShowText = withNumber;
    // Made before the number so that it becomes the first child.
    Image& arrow = Panel(s, "Arrow", &o.transform(), Fill(), Color::White());
    arrow.sprite = sprite;
    arrow.raycastTarget = false;
    // The pivot is at the label's bottom centre, so the 36 high box runs from 24 below the
    // pointer's lower edge to 12 above it.
    if (withNumber) Label(s, "Stock", &o.transform(), At({0.5f, 0}, {0, -24}, {120, 36}), "0", 28);
    return pointer;
}

Template WidgetTemplates::FlyingNumber(float fontSize, Color color) {
    return Template{
        "FlyingNumber", [fontSize, color](Scene& s) -> GameObject& {
            // The height follows the font: size 50 gives a box of 220 by 70. With the pivot in the
            // centre, a position means the number's middle.
            const Place place{{0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {220, fontSize * 1.4f}};
            Text& label = Label(s, "FlyingNumber", nullptr, place, "", fontSize, color);
            label.gameObject().AddComponent<::FlyingNumber>();
            return label.gameObject();
        }};
}

Button& WidgetTemplates::LevelTile(Scene& s, Transform* parent, Place place) {
    Button& tile = LabelledButton(s, "LevelTile", parent, place, "", Color::White());
    // The label from LabelledButton is the only Text in the tile, so the search cannot pick
    // another.
    Text& number = *tile.GetComponentInChildren<Text>();
    // The offset of -4 and the size of -8 together take 8 off the top and leave the bottom alone:
    // in a tile 200 high the number spans 70 to 192.
    Reshape(*number.GetComponent<RectTransform>(),
            Place{{0, 0.35f}, {1, 1}, {0.5f, 0.5f}, {0, -4}, {0, -8}});
    number.fontSize = place.size.y * 0.32f;
    number.color = Color{0.1f, 0.12f, 0.2f, 1};
    // A tile 200 wide gets stars of 52, with centres 54.6 apart and lower edges 39 above the
    // tile's bottom; the row takes about 161 of the width.
    const float star = place.size.x * 0.26f;
    for (int i = 0; i < 3; ++i) {
        Image& image = Panel(
            s, "Star", &tile.transform(),
            At({0.5f, 0}, {(static_cast<float>(i) - 1) * star * 1.05f, star * 0.75f}, {star, star}),
            Color::White());
        image.sprite = "Star";
        image.raycastTarget = false;
    }
    return tile;
}
