/*
 * Tilts the hull and brings it back as one sequence, swapping sides on each call.
 */
#include "content/scene/ShipRoll.h"

#include "host/scene/Transform.h"
#include "host/tween/Tweens.h"

void ShipRoll::Roll() {
    if (!_hull) return;
    // Otherwise the new heel would start half tilted.
    if (roll_.IsActive()) roll_.Kill(true);
    const float heel = heelRight_ ? angle : -angle;
    heelRight_ = !heelRight_;
    roll_ = Tweens::NewSequence();
    roll_.Append(Tweens::LocalRotate(*_hull, {0, 0, heel}, heelTime))
        .Append(Tweens::LocalRotate(*_hull, {0, 0, 0}, rightTime));
}
