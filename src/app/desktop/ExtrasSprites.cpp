/*
 * Draws two named sprites as vector shapes straight into an ImGui draw list. Draw works out the
 * box's centre and half of its shorter side, matches the name and hands over to Star or Hand;
 * other names return false, so that the caller can draw something else. Nothing is kept between
 * calls.
 */
#include "app/desktop/ExtrasSprites.h"

#include <algorithm>
#include <cmath>

#include "app/desktop/ScreenSpace.h"

namespace {
constexpr float kPi = 3.14159265f;
constexpr Color kSkin{1.0f, 0.86f, 0.72f, 1};
constexpr Color kOutline{0.16f, 0.12f, 0.1f, 1};

Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

void Star(ImDrawList& l, ImVec2 m, float r, Color c, float alpha) {
    ImVec2 outer[5], inner[5];
    for (int i = 0; i < 5; ++i) {
        // Screen y grows downward, so -90 degrees is the top point; each inner corner lies 36
        // degrees after its outer one.
        const float a = -kPi / 2 + static_cast<float>(i) * 2 * kPi / 5;
        const float b = a + kPi / 5;
        outer[i] = {m.x + r * std::cos(a), m.y + r * std::sin(a)};
        inner[i] = {m.x + r * 0.45f * std::cos(b), m.y + r * 0.45f * std::sin(b)};
    }
    ImVec2 rim[10];
    for (int i = 0; i < 5; ++i) {
        rim[2 * i] = outer[i];
        rim[2 * i + 1] = inner[i];
    }
    const ImU32 face = ScreenSpace::Pack(c, alpha);
    // A pentagon in the middle and a triangle on each of its sides: a concave star out of
    // convex pieces.
    l.AddConvexPolyFilled(inner, 5, face);
    // Point i stands on the side between inner corners i - 1 and i; adding 4 modulo 5 steps back
    // without going negative, so point 0 uses corners 0 and 4.
    for (int i = 0; i < 5; ++i) l.AddTriangleFilled(outer[i], inner[i], inner[(i + 4) % 5], face);
    l.AddPolyline(rim, 10, ScreenSpace::Pack(Shade(c, 0.6f), alpha), ImDrawFlags_Closed,
                  std::max(1.5f, r * 0.08f));
}

void Hand(ImDrawList& l, ImVec2 lo, ImVec2 hi, Color tint, float alpha) {
    const float w = hi.x - lo.x, h = hi.y - lo.y;
    // Maps fractions of the box to points: in a box 100 wide and 200 high, at(0.5, 0.38) is 50
    // right and 76 down from lo.
    auto at = [&](float x, float y) { return ImVec2{lo.x + w * x, lo.y + h * y}; };
    const ImU32 skin = ScreenSpace::Pack(Times(kSkin, tint), alpha);
    // Only the tint's alpha reaches the outline, which stays dark under any colour.
    const ImU32 line = ScreenSpace::Pack(Times(kOutline, {1, 1, 1, tint.a}), alpha);
    const float stroke = std::max(1.5f, w * 0.035f);
    const float round = w * 0.12f;
    // The pointing finger, the three folded ones, the thumb, then the palm over their roots.
    const ImVec2 finger[2] = {at(0.36f, 0.02f), at(0.54f, 0.62f)};
    const ImVec2 folded[2] = {at(0.5f, 0.38f), at(0.86f, 0.7f)};
    const ImVec2 thumb[2] = {at(0.1f, 0.48f), at(0.42f, 0.68f)};
    const ImVec2 palm[2] = {at(0.24f, 0.52f), at(0.86f, 0.98f)};
    for (const ImVec2* box : {finger, folded, thumb, palm}) {
        l.AddRectFilled(box[0], box[1], skin, round);
        l.AddRect(box[0], box[1], line, round, 0, stroke);
    }
    l.AddRectFilled({palm[0].x + stroke, palm[0].y + stroke},
                    {palm[1].x - stroke, palm[1].y - stroke}, skin, round);
    // The knuckles' creases and the touch under the fingertip.
    for (float x : {0.62f, 0.74f}) l.AddLine(at(x, 0.42f), at(x, 0.56f), line, stroke * 0.7f);
    l.AddCircle(at(0.45f, 0.04f), w * 0.2f, ScreenSpace::Pack({1, 1, 1, 0.7f * tint.a}, alpha), 24,
                stroke);
}
}  // namespace

bool ExtrasSprites::Draw(ImDrawList& l, const std::string& sprite, ImVec2 lo, ImVec2 hi, Color c,
                         float alpha) {
    const ImVec2 m{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
    const float r = std::min(hi.x - lo.x, hi.y - lo.y) / 2;
    if (sprite == "Star") {
        // The star reaches r above its centre but only about 0.81 r below, so moving it down
        // brings it nearer the middle of the box.
        Star(l, {m.x, m.y + r * 0.06f}, r, c, alpha);
        return true;
    }
    if (sprite == "Hand") {
        Hand(l, lo, hi, c, alpha);
        return true;
    }
    return false;
}
