#pragma once

#include <string>

#include "host/math/Color.h"
#include "host/scene/Behaviour.h"

// A coloured rectangle (optionally showing a sprite) filling its object's RectTransform.
class Image : public Behaviour {
public:
    Color color;
    std::string sprite;    // the sprite's name; empty draws plain colour
    float fillAmount = 1;  // the shown part, from the left, in [0, 1]
    // Takes pointer hits, so that what lies under the image does not get them. A full-screen
    // image that only fades (or decorates) should clear it.
    bool raycastTarget = true;
};
