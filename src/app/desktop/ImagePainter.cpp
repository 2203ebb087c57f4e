/*
 * Draws a UI image as vector shapes chosen by its sprite name, without any bitmap. Draw shades the
 * colour, cuts the corners to the fill amount and drops what is too faint or small; then it looks
 * the name up in Shapes() and paints the shape itself or through Icon or Pin. Names not found
 * there go to ExtrasSprites, and failing that become a plain quad. Arrows and pins follow the
 * widget's rotation; the other shapes in the table stand upright in its bounding box.
 */
#include "app/desktop/ImagePainter.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "app/desktop/ExtrasSprites.h"
#include "app/desktop/ScreenSpace.h"
#include "host/scene/GameObject.h"
#include "host/services/Log.h"
#include "host/ui/Image.h"

namespace {

// A new shape needs an enumerator, a name in Shapes() and a case in Draw; with the case left out,
// the name would be found and nothing drawn or reported.
enum class Shape {
    Rounded,
    Pill,
    Panel,
    Button,
    Circle,
    Ring,
    Arrow,
    Sword,
    Bow,
    Pick,
    Meat,
    Coin,
    Ship,
    MarketPin,
    MeatPin,
    GoldPin,
    ShipPin,
    JoystickBase,
    JoystickKnob,
    IslandDot,
    PlayerArrow,
};

// Names are matched exactly, capitals included. The table is built on the first call and shared
// from then on.
const std::map<std::string, Shape>& Shapes() {
    static const std::map<std::string, Shape> shapes = {
        {"rounded", Shape::Rounded},
        {"pill", Shape::Pill},
        {"panel", Shape::Panel},
        {"button", Shape::Button},
        {"circle", Shape::Circle},
        {"ring", Shape::Ring},
        {"arrow", Shape::Arrow},
        {"FightersIcon", Shape::Sword},
        {"HuntersIcon", Shape::Bow},
        {"MinersIcon", Shape::Pick},
        {"MeatIcon", Shape::Meat},
        {"GoldIcon", Shape::Coin},
        {"MarketPointer", Shape::MarketPin},
        {"MeatPointer", Shape::MeatPin},
        {"GoldPointer", Shape::GoldPin},
        {"ShipPointer", Shape::ShipPin},
        {"JoystickBase", Shape::JoystickBase},
        {"JoystickKnob", Shape::JoystickKnob},
        {"IslandIcon", Shape::IslandDot},
        {"PlayerIcon", Shape::PlayerArrow},
    };
    return shapes;
}

ImVec2 Lerp(ImVec2 a, ImVec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
ImVec2 Add(ImVec2 a, ImVec2 b, float k = 1) { return {a.x + b.x * k, a.y + b.y * k}; }

Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Color Lighten(Color c, float k) {
    return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
}
Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

constexpr Color kGold{1.00f, 0.80f, 0.18f, 1};
constexpr Color kMeat{0.84f, 0.30f, 0.24f, 1};
constexpr Color kBone{0.98f, 0.95f, 0.88f, 1};
constexpr Color kSteel{0.86f, 0.90f, 0.96f, 1};
constexpr Color kWood{0.62f, 0.40f, 0.22f, 1};
constexpr Color kInk{0.12f, 0.14f, 0.24f, 1};

// A small picture in the box of centre `m` and half-size `r`, its colours times `tint`.
void Icon(ImDrawList& l, Shape kind, ImVec2 m, float r, Color tint, float alpha) {
    auto col = [&](Color c) { return ScreenSpace::Pack(Times(c, tint), alpha); };
    // The floor keeps strokes visible in tiny icons: r 5 would give 1.1 and gets 1.5, while r 20
    // gives 4.4.
    const float w = std::max(1.5f, r * 0.22f);  // stroke width
    switch (kind) {
        case Shape::Coin:
            l.AddCircleFilled({m.x, m.y + r * 0.1f}, r * 0.92f, col(Shade(kGold, 0.7f)), 32);
            l.AddCircleFilled(m, r * 0.9f, col(kGold), 32);
            l.AddCircle(m, r * 0.6f, col(Lighten(kGold, 0.5f)), 32, r * 0.12f);
            break;
        case Shape::Meat:
            l.AddLine({m.x + r * 0.1f, m.y - r * 0.1f}, {m.x + r * 0.7f, m.y - r * 0.7f},
                      col(kBone), r * 0.3f);
            l.AddCircleFilled({m.x + r * 0.72f, m.y - r * 0.86f}, r * 0.17f, col(kBone));
            l.AddCircleFilled({m.x + r * 0.86f, m.y - r * 0.68f}, r * 0.17f, col(kBone));
            l.AddCircleFilled({m.x - r * 0.2f, m.y + r * 0.22f}, r * 0.66f,
                              col(Shade(kMeat, 0.72f)), 24);
            l.AddCircleFilled({m.x - r * 0.27f, m.y + r * 0.13f}, r * 0.58f, col(kMeat), 24);
            l.AddCircleFilled({m.x - r * 0.42f, m.y - r * 0.05f}, r * 0.16f,
                              col(Lighten(kMeat, 0.4f)));
            break;
        case Shape::Sword:
            l.AddLine({m.x - r * 0.45f, m.y + r * 0.45f}, {m.x + r * 0.85f, m.y - r * 0.85f},
                      col(kSteel), w * 1.4f);
            l.AddLine({m.x - r * 0.75f, m.y + r * 0.15f}, {m.x - r * 0.15f, m.y + r * 0.75f},
                      col(kGold), w * 1.2f);
            l.AddLine({m.x - r * 0.45f, m.y + r * 0.45f}, {m.x - r * 0.85f, m.y + r * 0.85f},
                      col(kWood), w * 1.3f);
            break;
        case Shape::Bow:
            l.PathArcTo({m.x - r * 0.25f, m.y}, r * 0.95f, -1.2f, 1.2f, 20);
            l.PathStroke(col(kWood), 0, w * 1.3f);
            // The string joins the ends of the arc: -0.25 r + 0.95 r * cos 1.2 is about 0.09 r,
            // and 0.95 r * sin 1.2 about 0.89 r.
            l.AddLine({m.x + r * 0.09f, m.y - r * 0.89f}, {m.x + r * 0.09f, m.y + r * 0.89f},
                      col(kBone), w * 0.5f);
            l.AddLine({m.x - r * 0.7f, m.y}, {m.x + r * 0.9f, m.y}, col(kSteel), w * 0.7f);
            break;
        case Shape::Pick:
            l.AddLine({m.x - r * 0.7f, m.y + r * 0.8f}, {m.x + r * 0.45f, m.y - r * 0.45f},
                      col(kWood), w * 1.3f);
            l.PathArcTo({m.x - r * 0.1f, m.y + r * 0.1f}, r * 0.95f, -2.55f, -0.6f, 16);
            l.PathStroke(col(kSteel), 0, w * 1.5f);
            break;
        case Shape::Ship:
            l.AddQuadFilled({m.x - r, m.y + r * 0.3f}, {m.x + r, m.y + r * 0.3f},
                            {m.x + r * 0.65f, m.y + r * 0.85f}, {m.x - r * 0.65f, m.y + r * 0.85f},
                            col(kWood));
            l.AddTriangleFilled({m.x, m.y - r * 0.95f}, {m.x, m.y + r * 0.2f},
                                {m.x + r * 0.8f, m.y + r * 0.2f}, col(kBone));
            l.AddTriangleFilled({m.x - r * 0.1f, m.y - r * 0.7f}, {m.x - r * 0.1f, m.y + r * 0.2f},
                                {m.x - r * 0.65f, m.y + r * 0.2f}, col(Shade(kBone, 0.85f)));
            break;
        default:
            break;
    }
}

// A pin: a disc with a tip toward `up` (a unit vector on screen), the icon upright inside.
void Pin(ImDrawList& l, ImVec2 m, float r, ImVec2 up, Shape icon, Color tint, float alpha) {
    // A quarter turn of up: (0, -1) gives (1, 0), so the tip's base runs across the disc.
    const ImVec2 side{-up.y, up.x};
    const ImU32 rim = ScreenSpace::Pack(Times(kInk, {1, 1, 1, 0.85f}), alpha * tint.a);
    const ImU32 face = ScreenSpace::Pack(tint, alpha);
    const ImVec2 tip = Add(m, up, r * 1.45f);
    // The rim's triangle and disc come first and slightly larger, so that the face's triangle and
    // disc leave a dark border around the joined outline.
    l.AddTriangleFilled(Add(tip, up, r * 0.12f), Add(m, side, r * 1.02f), Add(m, side, -r * 1.02f),
                        rim);
    l.AddCircleFilled(m, r * 1.04f, rim, 32);
    l.AddTriangleFilled(tip, Add(m, side, r * 0.86f), Add(m, side, -r * 0.86f), face);
    l.AddCircleFilled(m, r * 0.92f, face, 32);
    // White with the tint's alpha lets the icon keep its own colours and still fade with the pin.
    Icon(l, icon, m, r * 0.62f, {1, 1, 1, tint.a}, alpha);
}

}  // namespace

void ImagePainter::Draw(ImDrawList& l, const std::array<ImVec2, 4>& corners, const Image& image,
                        float alpha, float shade, bool button) const {
    Color c = image.color;
    if (shade != 1) c = Shade(c, shade);
    if (c.a * alpha <= 0.002f) return;
    const float fill = Math::Clamp01(image.fillAmount);
    if (fill <= 0) return;
    std::array<ImVec2, 4> q = corners;
    // Corners 0 and 1 are the left edge of an unturned widget, 3 and 2 the right one. Moving the
    // right pair toward the left cuts the widget along its own width: from x 100 to 300, a fill of
    // 0.25 ends at 150.
    q[2] = Lerp(q[1], q[2], fill);
    q[3] = Lerp(q[0], q[3], fill);
    const auto [lo, hi] = ScreenSpace::Bounds(q);
    const float w = hi.x - lo.x, h = hi.y - lo.y;
    if (w < 0.5f || h < 0.5f) return;
    const ImU32 col = ScreenSpace::Pack(c, alpha);
    const std::string& s = image.sprite;
    if (s.empty()) {
        const ImVec2 screen = ImGui::GetIO().DisplaySize;
        // True when the edges run along the screen's axes, within half a point; the sides need not
        // be equal.
        const bool square = std::abs(q[0].x - q[1].x) < 0.5f && std::abs(q[0].y - q[3].y) < 0.5f;
        // Turned widgets and those covering at least 90% of the screen both ways keep their exact
        // corners: AddRectFilled cannot turn, and its rounding would bare the corners of a
        // full-screen backdrop.
        if (!square || (w >= screen.x * 0.9f && h >= screen.y * 0.9f)) {
            l.AddQuadFilled(q[0], q[1], q[2], q[3], col);
            return;
        }
        if (!button) {
            // The radius is 18% of the shorter side, at most 18: a 200 by 50 box gets 9, a 300 by
            // 150 box 18 and not 27.
            l.AddRectFilled(lo, hi, col, std::min(std::min(w, h) * 0.18f, 18.0f));
            return;
        }
    }
    // Only buttons get here without a sprite name, and they take the button shape.
    const auto found = s.empty() ? Shapes().find("button") : Shapes().find(s);
    if (found == Shapes().end()) {
        if (ExtrasSprites::Draw(l, s, lo, hi, c, alpha)) return;
        // insert tells whether the name is new, so a missing sprite is logged once per painter and
        // not on every frame.
        if (reported_.insert(s).second)
            Log::Warning("Image on '" + image.gameObject().name + "': no drawn sprite called '" +
                         s + "'; drawn as a plain rectangle (sprites: see ImagePainter.h)");
        l.AddQuadFilled(q[0], q[1], q[2], q[3], col);
        return;
    }
    const ImVec2 mid{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
    const float r = std::min(w, h) / 2;
    // The widget's own up on screen (it turns with the widget).
    const ImVec2 top = Lerp(q[1], q[2], 0.5f), bottom = Lerp(q[0], q[3], 0.5f);
    ImVec2 up = {top.x - bottom.x, top.y - bottom.y};
    const float upLength = std::sqrt(up.x * up.x + up.y * up.y);
    // A turned widget squashed to no height can still have a large enough bounding box, so a zero
    // length must be caught; up is then the screen's up.
    up = upLength > 0 ? ImVec2{up.x / upLength, up.y / upLength} : ImVec2{0, -1};
    switch (found->second) {
        case Shape::Rounded:
            l.AddRectFilled(lo, hi, col, std::min(w, h) * 0.2f);
            break;
        case Shape::Pill:
            // Half the shorter side is the largest radius that fits and turns the short ends into
            // half circles.
            l.AddRectFilled(lo, hi, col, std::min(w, h) * 0.5f);
            break;
        case Shape::Panel: {
            const float round = std::min(w, h) * 0.12f;
            const float drop = std::max(2.0f, h * 0.03f);
            // The shadow leaves the box at the bottom by drop: 6 for a height of 200, and the
            // minimum of 2 for 40.
            l.AddRectFilled({lo.x, lo.y + drop}, {hi.x, hi.y + drop},
                            ScreenSpace::Pack({0, 0, 0, 0.25f * c.a}, alpha), round);
            l.AddRectFilled(lo, hi, col, round);
            break;
        }
        case Shape::Button: {
            const float round = std::min(w, h) * 0.25f;
            const float lip = std::max(2.0f, h * 0.09f);
            l.AddRectFilled({lo.x, lo.y + lip}, {hi.x, hi.y + lip},
                            ScreenSpace::Pack({0, 0, 0, 0.18f * c.a}, alpha), round);
            // The darker body fills the whole box and the face stops lip above its bottom, which
            // leaves a darker strip in view. At height 100 the lip is 9, so the face is 91 high.
            l.AddRectFilled(lo, hi, ScreenSpace::Pack(Shade(c, 0.72f), alpha), round);
            l.AddRectFilled(lo, {hi.x, hi.y - lip}, col, round);
            l.AddRectFilled({lo.x + round * 0.6f, lo.y + lip * 0.7f},
                            {hi.x - round * 0.6f, lo.y + (h - lip) * 0.42f},
                            ScreenSpace::Pack(Lighten(c, 0.35f), alpha * 0.55f), round * 0.6f);
            break;
        }
        case Shape::Circle:
            l.AddCircleFilled(mid, r, col, 48);
            break;
        case Shape::Ring:
            // The stroke is centred on its radius, so half of it is taken off to end at r: with r
            // 50 the line runs at 47, 6 thick, from 44 to 50.
            l.AddCircle(mid, r - std::max(1.0f, r * 0.06f), col, 48, std::max(2.0f, r * 0.12f));
            break;
        case Shape::Arrow:
        case Shape::PlayerArrow: {
            const ImVec2 tip = top;
            const ImVec2 notch = Lerp(mid, bottom, 0.4f);
            if (found->second == Shape::PlayerArrow) {
                const ImU32 rim = ScreenSpace::Pack(kInk, alpha);
                // The notch makes the outline concave, which one convex fill cannot draw, so the
                // arrow is two triangles meeting along the line from tip to notch. The rim goes
                // first, 2 points beyond the tip and 1 behind the base.
                l.AddTriangleFilled(Add(tip, up, 2), Add(q[0], up, -1), notch, rim);
                l.AddTriangleFilled(Add(tip, up, 2), notch, Add(q[3], up, -1), rim);
                l.AddTriangleFilled(tip, q[0], notch, col);
                l.AddTriangleFilled(tip, notch, q[3], col);
            } else {
                l.AddTriangleFilled(tip, q[3], q[0], col);
            }
            break;
        }
        case Shape::Sword:
        case Shape::Bow:
        case Shape::Pick:
        case Shape::Meat:
        case Shape::Coin:
        case Shape::Ship:
            Icon(l, found->second, mid, r, c, alpha);
            break;
        case Shape::MarketPin:
        case Shape::GoldPin:
            // The smaller disc makes room for the tip: with r 50 the disc gets 31, and the rim's
            // tip ends at 31 * 1.57, about 48.7, still within r.
            Pin(l, mid, r * 0.62f, up, Shape::Coin, c, alpha);
            break;
        case Shape::MeatPin:
            Pin(l, mid, r * 0.62f, up, Shape::Meat, c, alpha);
            break;
        case Shape::ShipPin:
            Pin(l, mid, r * 0.62f, up, Shape::Ship, c, alpha);
            break;
        case Shape::JoystickBase:
            l.AddCircleFilled(mid, r * 0.96f,
                              ScreenSpace::Pack(Times(c, {0.1f, 0.15f, 0.3f, 0.5f}), alpha), 48);
            l.AddCircle(mid, r * 0.93f, col, 48, std::max(2.0f, r * 0.07f));
            break;
        case Shape::JoystickKnob:
            // The shadow is black whatever the image's colour, so the image's own alpha goes in
            // through the alpha argument.
            l.AddCircleFilled({mid.x, mid.y + r * 0.08f}, r * 0.95f,
                              ScreenSpace::Pack({0, 0, 0, 0.25f}, alpha * c.a), 40);
            l.AddCircleFilled(mid, r * 0.92f, col, 40);
            l.AddCircleFilled({mid.x - r * 0.25f, mid.y - r * 0.3f}, r * 0.3f,
                              ScreenSpace::Pack(Lighten(c, 0.6f), alpha * 0.7f), 24);
            break;
        case Shape::IslandDot:
            l.AddCircleFilled(mid, r, ScreenSpace::Pack(Shade(c, 0.6f), alpha), 32);
            // The face covers 78% of the radius and leaves the darker disc in view as a rim.
            l.AddCircleFilled(mid, r * 0.78f, col, 32);
            break;
    }
}
