#pragma once

#include "host/math/Math.h"
#include "host/scene/Behaviour.h"

// Scales a screen canvas with the screen: the layout is made for `referenceResolution`
// pixels, and the scale factor blends, in log space, the width ratio (match 0) and the
// height ratio (match 1) of the screen to that resolution. The canvas on the same object
// takes this factor whenever it refreshes.
class CanvasScaler : public Behaviour {
public:
    Vector2 referenceResolution{800, 600};  // pixels, both > 0
    float matchWidthOrHeight = 0;           // 0 = match width, 1 = match height

    // Pixels per canvas unit for the current screen size. A bad reference resolution or
    // match is logged (once per bad value) and the factor is 1 or the match is clamped.
    float scaleFactor() const;

private:
    mutable Vector2 reportedResolution_{800, 600};
    mutable float reportedMatch_ = 0;
    // The factor last worked out and what it was worked out from (a screen of 0 x 0: none).
    struct Inputs {
        Vector2 resolution;
        float match;
        int width, height;
    };
    mutable Inputs last_{{0, 0}, 0, 0, 0};
    mutable float factor_ = 1;
};
