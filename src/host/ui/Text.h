#pragma once

#include <string>

#include "host/math/Color.h"
#include "host/scene/Behaviour.h"

// A text label on a canvas, drawn inside its object's RectTransform.
class Text : public Behaviour {
public:
    enum class Alignment {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight,
    };

    std::string text;
    float fontSize = 14;  // canvas units
    Color color = Color::Black();
    Alignment alignment = Alignment::MiddleCenter;
    // Takes pointer hits: a label over something else hides it from the pointer (a label on
    // a button passes its hits on to the button, see EventSystem).
    bool raycastTarget = true;
};
