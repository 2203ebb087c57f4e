#pragma once

#include "host/scene/Behaviour.h"

// Forwards the moments of a game to the publisher's analytics. The scene wires these to the
// controller's onGameStart, onGameLose and onGameWin.
class BrannockScript : public Behaviour {
public:
    void GameStart();   // a game-start report, without a level number
    void OnGameLose();  // a game-end report with score 0
    void OnGameWin();   // a game-end report with score 1
};
