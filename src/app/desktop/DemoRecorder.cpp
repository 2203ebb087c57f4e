/*
 * Counts clicks and frames in memory and writes them to the store, on each click and at quit.
 */
#include "app/desktop/DemoRecorder.h"

#include <string>

#include "host/services/Store.h"
#include "host/ui/Text.h"

void DemoRecorder::OnClick() {
    ++clicks_;
    Store::SetInt("demo.clicks", clicks_);
    if (_label) _label->text = "Taps: " + std::to_string(clicks_);
}

void DemoRecorder::OnApplicationPause(bool paused) {
    const char* key = paused ? "demo.pauses" : "demo.resumes";
    // Reads the stored number back, so these counts go on from earlier runs' values.
    Store::SetInt(key, Store::GetInt(key) + 1);
}

void DemoRecorder::OnApplicationQuit() {
    Store::SetInt("demo.frames", frames_);
    Store::SetInt("demo.quits", Store::GetInt("demo.quits") + 1);
}
