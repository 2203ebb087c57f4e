#pragma once

#include "host/scene/Behaviour.h"

class Text;

// The demo scene's witness of what the window did to it, kept in the store (and so in the
// save file, for tests to read back): "demo.clicks" (its button's clicks), "demo.pauses"
// and "demo.resumes" (app pause notifications), "demo.frames" (frames stepped) and
// "demo.quits", written when the app quits.
class DemoRecorder : public Behaviour {
public:
    Text* _label = nullptr;  // shows the clicks; optional

    void OnClick();
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

protected:
    void Update() override { ++frames_; }

private:
    int clicks_ = 0;
    int frames_ = 0;
};
