#include "app/desktop/window/WindowSize.h"

#include <algorithm>

namespace {
bool Fits(Vector2Int size, Vector2Int area) {
    return area.x <= 0 || area.y <= 0 || (size.x <= area.x && size.y <= area.y);
}
}  // namespace

Vector2Int WindowSize::Fit(Vector2Int area) {
    if (Fits(kPreferred, area)) return kPreferred;
    // Height from the narrower of the two limits, width from the height: 9:16 exactly (to
    // the point) wherever the area allows.
    const int height = std::max(kSmallest, std::min(area.y, area.x * 16 / 9));
    return {std::max(kSmallest, height * 9 / 16), height};
}

Vector2Int WindowSize::Choose(Vector2Int asked, Vector2Int remembered, Vector2Int usable) {
    if (asked.x > 0 && asked.y > 0) return asked;
    if (asked.x > 0) return {asked.x, std::max(kSmallest, asked.x * 16 / 9)};
    if (asked.y > 0) return {std::max(kSmallest, asked.y * 9 / 16), asked.y};
    if (remembered.x >= kSmallest && remembered.y >= kSmallest && Fits(remembered, usable))
        return remembered;
    return Fit(usable);
}
