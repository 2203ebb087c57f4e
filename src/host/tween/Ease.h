#pragma once

// Penner's easing curves. Every curve maps progress 0 to 0 and 1 to 1; OutBack overshoots
// past 1 shortly before the end and settles back.
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic, OutQuart, OutBack };

namespace Easing {
// Eased progress for t in [0, 1] (t outside is clamped).
float Evaluate(Ease ease, float t);
}  // namespace Easing
