#pragma once

#include <string>

#include "host/math/Color.h"
#include "host/scene/Behaviour.h"

// A text label in the world (floating numbers), drawn at its object's position, facing
// wherever its transform faces.
class TextMeshLabel : public Behaviour {
public:
    std::string text;
    Color color = Color::White();
    float fontSize = 1;  // height of a line in world units
};
