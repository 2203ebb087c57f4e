#pragma once

#include "host/math/Math.h"
#include "host/scene/Behaviour.h"

class RectTransform;

// A label that flies across its parent, from `from` to `to` (anchored positions, canvas
// units), in a small arc, grows a little as it lands and then destroys itself. Its
// RectTransform is anchored at the parent's lower-left corner.
class FlyingNumber : public Behaviour {
public:
    Vector2 from{0, 0};
    Vector2 to{0, 0};
    float delay = 0;        // seconds before it sets off
    float duration = 0.9f;  // seconds of flight
    float arc = 120;        // canvas units the path bows upward

    bool landed() const { return landed_; }

protected:
    void Update() override;

private:
    float elapsed_ = 0;
    bool landed_ = false;
};
