#pragma once

#include "host/scene/Behaviour.h"

class GameRecord;
class Text;

// "Bonus level" under the in-game level number once the player is past the game's last
// level (the game goes on with levels drawn at random).
class BonusBadge : public Behaviour {
public:
    GameRecord* _record = nullptr;
    Text* _text = nullptr;

    void GameStarted();
};
