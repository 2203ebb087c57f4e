#include "app/bot/BotHand.h"

#include <cmath>

#include "host/scene/GameObject.h"
#include "host/ui/Button.h"
#include "host/ui/EventSystem.h"
#include "host/ui/RectTransform.h"
#include "presentation/Inputer.h"

namespace {
// How far the finger goes from where it touched down: well past the knob's reach, as a thumb
// does; only the direction counts.
constexpr float kDrag = 90;
// Touch points tried on the area, as fractions of its rectangle: low and central first,
// where a thumb rests and no menu sits.
constexpr float kTries[][2] = {{0.5f, 0.2f}, {0.5f, 0.35f}, {0.3f, 0.25f}, {0.7f, 0.25f},
                               {0.5f, 0.5f}, {0.2f, 0.5f},  {0.8f, 0.5f},  {0.5f, 0.65f}};
}  // namespace

BotHand::BotHand(EventSystem& events) : events_(events) {}

void BotHand::Reset() { holding_ = false; }

std::optional<Vector2> BotHand::TouchPoint(Inputer& joystick) {
    auto* area = joystick.gameObject().GetComponent<RectTransform>();
    if (!area) return std::nullopt;
    const Rect r = area->screenRect();
    for (const auto& t : kTries) {
        const Vector2 p{r.x + r.width * t[0], r.y + r.height * t[1]};
        if (events_.HitTest(p) == &joystick.gameObject()) return p;
    }
    return std::nullopt;
}

void BotHand::Steer(Inputer& joystick, Vector2 direction) {
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    if (!(length > 1e-4f)) return Rest();
    // A touch the joystick did not take (it was off, or the area was covered) is lifted and
    // made again.
    if (holding_ && !joystick.active()) Rest();
    if (!holding_) {
        const std::optional<Vector2> at = TouchPoint(joystick);
        if (!at || !joystick.on) return;
        anchor_ = finger_ = *at;
        events_.PointerMove(anchor_);
        events_.PointerDown(anchor_);
        holding_ = true;
        return;  // the drag follows next frame, as a finger's would
    }
    const Vector2 finger = anchor_ + direction * (kDrag / length);
    if (std::abs(finger.x - finger_.x) < 0.5f && std::abs(finger.y - finger_.y) < 0.5f) return;
    finger_ = finger;
    events_.PointerMove(finger_);
}

void BotHand::Rest() {
    if (!holding_) return;
    events_.PointerUp(finger_);
    holding_ = false;
}

bool BotHand::Click(Button& button) {
    if (holding_) {
        Rest();
        return false;
    }
    auto* rect = button.gameObject().GetComponent<RectTransform>();
    if (!rect) return false;
    const Vector2 centre = rect->screenRect().center();
    events_.PointerMove(centre);
    events_.PointerDown(centre);
    events_.PointerUp(centre);
    finger_ = centre;
    return true;
}
