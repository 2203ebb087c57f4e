#pragma once

#include "host/math/Math.h"
#include "host/scene/Behaviour.h"
#include "host/tween/Sequence.h"

// A building placed on an island; it can wobble when something happens to it (scene
// wiring calls Wauble).
class Building : public Behaviour {
public:
    // The building's outline, for the editor.
    struct Box {
        Vector3 center{0, 0, 0};
        Vector3 size{0, 0, 0};
    };

    bool draw = false;  // editor: outline _bounds as a red wire box
    Box _bounds;
    Transform* _waubleTr = nullptr;  // the part that wobbles; may be none

    // Shakes `_waubleTr`'s scale, then scales it back to where it was on the first frame. A
    // wobble still running is first put at its end.
    void Wauble();

    Vector3 startScale() const { return startScale_; }

protected:
    void Start() override;

private:
    Vector3 startScale_{1, 1, 1};
    Sequence tweenSequence;
};
