/*
 * Turns a record back into screen settings and pointer events. ApplyScreen sets the starting
 * screen, then BeforeStep, called once ahead of each game step, sends that step's inputs on. The
 * record is held by reference and must outlive the playback.
 */
#include "app/replay/InputPlayback.h"

#include <cmath>
#include <cstdio>

#include "entities/LivingPlayer.h"
#include "host/scene/GameObject.h"
#include "host/scene/Transform.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Screen.h"
#include "presentation/Inputer.h"

void InputPlayback::ApplyScreen() const {
    Screen::SetResolution(record_.width, record_.height);
    // A native size of 0 means the record has none, so the current one stays.
    if (record_.nativeWidth > 0 && record_.nativeHeight > 0)
        Screen::SetNativeResolution(record_.nativeWidth, record_.nativeHeight);
    Screen::SetDpi(record_.dpi);
}

std::string InputPlayback::HeroText(const GameSceneParts& parts) {
    const LivingPlayer* hero = parts.joystick ? parts.joystick->_player : nullptr;
    if (!hero || hero->destroyed()) return "end: no hero";
    const Vector3 p = hero->transform().position();
    char text[96];
    std::snprintf(text, sizeof text, "end: the hero stands at %.4f, %.4f", p.x, p.z);
    return text;
}

bool InputPlayback::BeforeStep(EventSystem& events) {
    if (done()) return false;
    using Kind = InputRecord::Input::Kind;
    // Relies on `inputs` being in step order, as Parse enforces: an entry whose step is already
    // behind would stop the cursor for good.
    for (; next_ < record_.inputs.size() && record_.inputs[next_].step == step_; ++next_) {
        const InputRecord::Input& in = record_.inputs[next_];
        switch (in.kind) {
            case Kind::Down:
                events.PointerDown(in.at);
                break;
            case Kind::Move:
                events.PointerMove(in.at);
                break;
            case Kind::Up:
                events.PointerUp(in.at);
                break;
            case Kind::Screen:
                Screen::SetResolution(static_cast<int>(std::lround(in.at.x)),
                                      static_cast<int>(std::lround(in.at.y)));
                break;
        }
    }
    ++step_;
    return true;
}
