#pragma once

#include <imgui.h>

#include <array>
#include <set>
#include <string>

#include "host/math/Color.h"

class Image;

// Draws an Image's rectangle through an ImGui draw list, given its four corners on screen
// (ImGui points, in RectTransform's order: lower-left, upper-left, upper-right,
// lower-right), its colour multiplied by `alpha` (and `shade`), cut to its fillAmount from
// the left.
//
// The game ships no bitmaps: the sprite name picks a drawn shape.
//   ""          a button's face when the image is on a Button; else a rectangle with softly
//               rounded corners, square when it is turned or covers the screen (fades)
//   "rounded"   corners rounded by a fifth       "pill"    fully rounded ends
//   "panel"     rounded, with a soft drop shadow
//   "button"    rounded, a darker lip below and a sheen on top
//   "circle"    the largest circle inside        "ring"    its outline
//   "arrow"     a triangle pointing at the rectangle's upper side (turns with the widget)
// The game's sprites, drawn in their own colours times the image's (white shows them as
// they are):
//   "FightersIcon", "HuntersIcon", "MinersIcon"   a sword, a bow, a pick
//   "MeatIcon", "GoldIcon"                        a drumstick, a coin
//   "MarketPointer", "MeatPointer", "GoldPointer", "ShipPointer"   a pin whose tip points at
//        the rectangle's upper side (turns with it), with a coin, a drumstick or a ship in it
//   "JoystickBase", "JoystickKnob"                a ring with a faint disc, a knob
//   "IslandIcon", "PlayerIcon"                    a dot with a rim, an arrow
//   and those of ExtrasSprites ("Star", "Hand")
// Shapes other than the plain rectangle, the arrows and the pins fill the bounding box. A
// name not listed is drawn plain and reported once.
class ImagePainter {
public:
    // `button`: the image is a button's face.
    void Draw(ImDrawList& list, const std::array<ImVec2, 4>& corners, const Image& image,
              float alpha, float shade = 1, bool button = false) const;

private:
    mutable std::set<std::string> reported_;
};
