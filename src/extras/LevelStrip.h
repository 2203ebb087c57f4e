#pragma once

#include <array>
#include <vector>

#include "host/math/Color.h"
#include "host/math/Math.h"
#include "host/scene/Behaviour.h"

class Button;
class GameRecord;
class Image;
class Text;

// The way through the game: a tile for each of the levels 1 to N with the stars earned, the
// level being played marked, the levels not yet reached locked, and after them a tile for the
// bonus levels once the player is past the last one. A reached tile starts a new game of
// its level (GameRecord::ChooseLevel). Refreshes whenever it is shown.
class LevelStrip : public Behaviour {
public:
    struct Tile {
        Button* button = nullptr;
        Image* face = nullptr;
        Text* label = nullptr;
        std::array<Image*, 3> stars{};
    };
    GameRecord* _record = nullptr;
    std::vector<Tile> tiles;  // levels 1..N, then the bonus tile
    int levelCount = 0;
    bool pauseScreen = false;  // the one the desktop's pause screen shows
    Color currentFace{1.0f, 0.82f, 0.2f, 1};
    Color reachedFace{0.92f, 0.94f, 1.0f, 1};
    Color lockedFace{0.35f, 0.38f, 0.48f, 0.7f};
    Color starOn{1.0f, 0.75f, 0.1f, 1};
    Color starOff{0.2f, 0.22f, 0.3f, 0.6f};

    void Refresh();
    // The level tile `index` starts, or 0 when it is locked or hidden.
    int LevelOf(std::size_t index) const;
    void Pick(std::size_t index);
    // The level of the reached tile under a screen point (pixels), or 0.
    int LevelAt(Vector2 screenPoint);

protected:
    void OnEnable() override { Refresh(); }
};
