#pragma once

#include "host/physics/Collider.h"

// A capsule along the object's y axis, centred on `center`: a cylinder with a half ball at
// each end. `height` is the whole length, caps included; a height below twice the radius
// makes a ball. The object's y scale scales the height, the larger of x and z the radius.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;  // units, > 0
    float height = 2.0f;  // units, >= 0

    Kind kind() const override { return Kind::Capsule; }
    std::string ShapeProblem() const override;
};
