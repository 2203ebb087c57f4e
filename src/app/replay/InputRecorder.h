#pragma once

#include "app/replay/InputRecord.h"

// Keeps a game's inputs as it is played: the pointer events as they are queued, each filed
// under the step that dispatches it, and the screen's size whenever it changes.
class InputRecorder {
public:
    explicit InputRecorder(InputRecord header) : record_(std::move(header)) {}

    // At the first build of the scene: the screen the game starts on.
    void Start();
    void Pointer(InputRecord::Input::Kind kind, Vector2 at);
    // Just before each step of the game.
    void BeforeStep();
    // No more inputs: the game's end, or the window's.
    void Stop();

    bool stopped() const { return stopped_; }
    const InputRecord& record() const { return record_; }

private:
    InputRecord record_;
    std::vector<InputRecord::Input> pending_;
    long step_ = 0;
    int width_ = 0, height_ = 0;
    bool started_ = false;
    bool stopped_ = false;
};
