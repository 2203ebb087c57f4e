#pragma once

#include "host/physics/Collider.h"

// A ball around `center`. The object's largest absolute scale component scales the radius.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;  // units, > 0

    Kind kind() const override { return Kind::Sphere; }
    std::string ShapeProblem() const override;
};
