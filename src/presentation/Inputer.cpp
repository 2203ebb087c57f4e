#include "presentation/Inputer.h"

#include "entities/LivingPlayer.h"
#include "flow/GameManager.h"
#include "host/scene/GameObject.h"
#include "host/services/Log.h"
#include "host/ui/CanvasScaler.h"
#include "host/ui/Input.h"
#include "host/ui/RectTransform.h"

namespace {
// A unit vector shorter than this is the zero one: the drag had no length.
constexpr float kMinDirectionSqr = 1e-10f;
}  // namespace

void Inputer::Initialize(LivingPlayer* player) {
    _player = player;
    on = true;
    if (_scaler)
        maxMagnitude *= _scaler->scaleFactor();
    else
        Log::Error("Inputer '" + name() +
                   "': `_scaler` is not set; the knob range is left unscaled");
}

void Inputer::OnPointerDown(Vector3 screenPosition) {
    if (!on) return;
    lastPos_ = screenPosition;
    if (_fullJoystick) {
        _fullJoystick->gameObject().SetActive(true);
        _fullJoystick->SetPosition(lastPos_);
    } else if (!graphicReported_) {
        graphicReported_ = true;
        Log::Error("Inputer '" + name() +
                   "': `_fullJoystick` is not set; the joystick steers but is not shown");
    }
    // The direction is kept: a touch that has not moved yet goes on the way the last one went.
    active_ = true;
}

void Inputer::OnPointerUp(Vector3 /*screenPosition*/) {
    active_ = false;
    if (_fullJoystick) _fullJoystick->gameObject().SetActive(false);
    if (_player) _player->Movement(Vector2{0, 0});
}

void Inputer::Update() {
    if (!on) return;
    if (!_player || _player->destroyed()) {
        ReportLoss();
        // A dead character still hears the rest and ignores it; a missing one cannot.
        if (!_player) return;
    }
    if (!active_) return;

    currPos_ = Input::pointerPosition();
    const Vector2 drag{currPos_.x - lastPos_.x, currPos_.y - lastPos_.y};
    const Vector2 unit = Math::Normalized(drag);

    if (_handle && _fullJoystick) {
        // The offset is in screen pixels. On an unscaled overlay that is the knob's local
        // position; under a scaled canvas the local units are not pixels, so the knob is
        // placed in the world (screen pixels), which gives the local position in its units.
        const Vector3 offset =
            Math::ClampMagnitude(currPos_ - _fullJoystick->position(), maxMagnitude);
        _handle->transform().SetPosition(_fullJoystick->position() + offset);
    } else if (!_handle && !handleReported_) {
        handleReported_ = true;
        Log::Error("Inputer '" + name() + "': `_handle` is not set; the knob does not move");
    }

    if (Math::SqrMagnitude(unit) >= kMinDirectionSqr) direction_ = unit;
    _player->Movement(direction_);
}

void Inputer::ReportLoss() {
    if (GameManager* game = GameManager::instance()) {
        game->Lose();
        return;
    }
    if (controllerReported_) return;
    controllerReported_ = true;
    Log::Error("Inputer '" + name() +
               "': the player character is gone but there is no GameManager to lose the game");
}
