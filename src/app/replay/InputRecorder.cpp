/*
 * Builds a record while the game is played. Start notes the screen, Pointer queues events without
 * a step, and BeforeStep files them under the step about to run, so it must be called once per
 * step; Stop fixes the length.
 */
#include "app/replay/InputRecorder.h"

#include "host/ui/Screen.h"

void InputRecorder::Start() {
    if (started_) return;
    started_ = true;
    record_.width = width_ = Screen::width();
    record_.height = height_ = Screen::height();
    record_.nativeWidth = Screen::nativeWidth();
    record_.nativeHeight = Screen::nativeHeight();
    record_.dpi = Screen::dpi();
}

void InputRecorder::Pointer(InputRecord::Input::Kind kind, Vector2 at) {
    if (!stopped_) pending_.push_back({0, kind, at});
}

void InputRecorder::BeforeStep() {
    if (stopped_) return;
    // A size change is filed ahead of the step's pointer events, so playback sets the screen
    // first.
    if (Screen::width() != width_ || Screen::height() != height_) {
        width_ = Screen::width();
        height_ = Screen::height();
        record_.inputs.push_back(
            {step_, InputRecord::Input::Kind::Screen,
             Vector2{static_cast<float>(width_), static_cast<float>(height_)}});
    }
    for (InputRecord::Input& in : pending_) {
        in.step = step_;
        record_.inputs.push_back(in);
    }
    pending_.clear();
    ++step_;
}

void InputRecorder::Stop() {
    if (stopped_) return;
    stopped_ = true;
    record_.steps = step_;
    pending_.clear();  // never dispatched to the recorded game
}
