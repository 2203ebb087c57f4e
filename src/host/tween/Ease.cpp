/*
 * Computes easing curves from the clamped progress t and, for curves that slow down at the end,
 * from the time left u.
 */
#include "host/tween/Ease.h"

#include <algorithm>

namespace Easing {

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1.0f - t;  // time left
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - u * u;
        case Ease::InOutQuad:
            // The halves meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * u * u;
        case Ease::OutCubic:
            return 1.0f - u * u * u;
        case Ease::OutQuart:
            return 1.0f - u * u * u * u;
        case Ease::OutBack: {
            constexpr float kOvershoot = 1.70158f;  // Penner's 10% overshoot
            // The bracket turns negative once u drops below about 0.63, which lifts the result
            // above 1; u = 0.5 gives about 1.088.
            return 1.0f - u * u * ((kOvershoot + 1.0f) * u - kOvershoot);
        }
    }
    return t;
}

}  // namespace Easing
