#pragma once

#include "host/scene/Behaviour.h"

class Transform;

// Fades and locks a widget subtree: every widget on this object and below is drawn with
// `alpha` times its own alpha; a group that is not interactable stops the buttons below
// from clicking; one that does not block raycasts lets pointer hits fall through its
// subtree to what lies beneath. Groups nest: the alphas multiply and any locked group
// locks. A disabled group has no effect.
class ButtonGroup : public Behaviour {
public:
    float alpha = 1;  // [0, 1]
    bool interactable = true;
    bool blocksRaycasts = true;

    // The product of the alphas of the enabled groups on `t` and above.
    static float GroupAlpha(const Transform& t);
    // False when an enabled group on `t` or above is not interactable.
    static bool AllowsInteraction(const Transform& t);
    // False when an enabled group on `t`'s own object does not block raycasts.
    static bool BlocksRaycastsHere(const Transform& t);
};
