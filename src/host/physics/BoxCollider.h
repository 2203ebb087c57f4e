#pragma once

#include "host/physics/Collider.h"

// A box centred on `center`, turned with the object; each side is scaled by the object's
// scale on that axis.
class BoxCollider : public Collider {
public:
    Vector3 size{1, 1, 1};  // full edge lengths in local units, each > 0

    Kind kind() const override { return Kind::Box; }
    std::string ShapeProblem() const override;
};
