#pragma once

#include <string>

#include "app/replay/InputRecord.h"
#include "content/scene/GameSceneParts.h"

class EventSystem;

// Feeds a recorded game's inputs back, step by step, as they were fed the first time.
class InputPlayback {
public:
    explicit InputPlayback(const InputRecord& record) : record_(record) {}

    // The screen the record started on (before the scene is built).
    void ApplyScreen() const;
    // Just before each step: its screen changes and pointer events. False once the record's
    // steps are all played.
    bool BeforeStep(EventSystem& events);

    // The line a recorded game and its replay both end with: where the hero stands, which
    // any input played back differently moves.
    static std::string HeroText(const GameSceneParts& parts);

    long step() const { return step_; }
    bool done() const { return step_ >= record_.steps; }

private:
    const InputRecord& record_;
    std::size_t next_ = 0;
    long step_ = 0;
};
