/*
 * Derives each tile's look and effect from one answer, LevelOf: the level the tile starts, or 0.
 * Refresh paints the tiles from it, while Pick and LevelAt ask it again, so a locked tile starts
 * nothing even if its colours are out of date.
 */
#include "extras/LevelStrip.h"

#include <string>

#include "extras/GameRecord.h"
#include "extras/Progress.h"
#include "host/scene/GameObject.h"
#include "host/ui/Button.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"

int LevelStrip::LevelOf(std::size_t index) const {
    if (index >= tiles.size()) return 0;
    const int reached = Progress::Reached();
    const bool bonusTile = static_cast<int>(index) >= levelCount;
    // The bonus tile stands for the furthest level: with 10 levels and 12 reached, index 10 gives
    // 12.
    if (bonusTile) return reached > levelCount ? reached : 0;
    const int level = static_cast<int>(index) + 1;
    return level <= reached ? level : 0;
}

void LevelStrip::Refresh() {
    const int current = _record ? _record->level() : 0;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        Tile& t = tiles[i];
        const int level = LevelOf(i);
        const bool bonusTile = static_cast<int>(i) >= levelCount;
        if (t.button) {
            // Locked level tiles stay visible but cannot be pressed; only the bonus tile is
            // hidden.
            if (bonusTile) t.button->gameObject().SetActive(level > 0);
            t.button->interactable = level > 0;
        }
        const bool playing = bonusTile ? current > levelCount : current == level;
        // Locked is tested first: without a record `current` is 0 and would match a locked tile's
        // 0.
        if (t.face) t.face->color = level == 0 ? lockedFace : playing ? currentFace : reachedFace;
        if (t.label) t.label->text = bonusTile ? "Bonus" : std::to_string(static_cast<int>(i) + 1);
        const int stars = bonusTile || level == 0 ? 0 : Progress::Stars(level);
        for (std::size_t s = 0; s < t.stars.size(); ++s) {
            if (!t.stars[s]) continue;
            t.stars[s]->gameObject().SetActive(!bonusTile);
            t.stars[s]->color = static_cast<int>(s) < stars ? starOn : starOff;
        }
    }
}

void LevelStrip::Pick(std::size_t index) {
    const int level = LevelOf(index);
    if (level > 0 && _record) _record->ChooseLevel(level);
}

int LevelStrip::LevelAt(Vector2 screenPoint) {
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        Button* b = tiles[i].button;
        // A hidden tile must not catch the point.
        if (!b || !b->gameObject().activeInHierarchy()) continue;
        auto* rect = b->GetComponent<RectTransform>();
        if (rect && rect->Contains(screenPoint)) return LevelOf(i);
    }
    return 0;
}
