#pragma once

#include "host/scene/Behaviour.h"

class GameRecord;
class Text;

// What the loss screen says happened: where the hero fell and after how long, and what the
// game had come to. Fills itself when the record ends with a loss; the screen's own button
// offers another try.
class LossPanel : public Behaviour {
public:
    GameRecord* _record = nullptr;
    Text* _what = nullptr;
    Text* _numbers = nullptr;

    void Show();
};
