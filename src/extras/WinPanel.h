#pragma once

#include <array>
#include <string>
#include <vector>

#include "host/math/Color.h"
#include "host/scene/Behaviour.h"

class GameRecord;
class Image;
class LevelStrip;
class RectTransform;
class Text;

// What the win screen says of the game just won, from the record: the game time against the
// level's par, the islands taken, the fighters bought and lost, up to three stars that pop in
// one after the other, and a short fall of confetti. After the last level the title says the
// archipelagos are conquered and that bonus levels follow; a bonus level says so. Fills
// itself when the record ends with a win.
class WinPanel : public Behaviour {
public:
    GameRecord* _record = nullptr;
    Text* _title = nullptr;  // the win screen's title, rewritten for the finale
    Text* _time = nullptr;
    Text* _numbers = nullptr;
    Text* _note = nullptr;  // the finale's or a bonus level's line
    std::array<Image*, 3> _stars{};
    std::vector<RectTransform*> _confetti;  // pieces, anchored at the lower-left
    LevelStrip* _levels = nullptr;          // refreshed with the new stars
    Color starOn{1.0f, 0.82f, 0.2f, 1};
    Color starOff{0.25f, 0.28f, 0.38f, 0.9f};
    std::string victory = "The archipelago is yours";
    std::string finale = "Every archipelago is conquered!";
    float celebration = 3.0f;  // seconds of confetti

    void Show();
    // The texts as shown, for tests: "7:02".
    static std::string Clock(double seconds);

protected:
    void Update() override;

private:
    float clock_ = -1;  // since Show; < 0 when not shown
};
