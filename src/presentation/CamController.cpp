/*
 * Moves the camera once per late step by easing its position and rotation toward goals worked out
 * afresh from the target. Motion picks the goal: the battle view while that mode is set, otherwise
 * the ship or follow view according to the target's jump state. Position is eased before rotation,
 * so the views that look at the character aim from where the camera now stands. A coroutine
 * switches battle mode back to normal.
 */
#include "presentation/CamController.h"

#include <cmath>
#include <string>

#include "core/JumpingState.h"
#include "entities/LivingPlayer.h"
#include "host/scene/GameObject.h"
#include "host/scene/Time.h"
#include "host/services/Log.h"
#include "presentation/Inputer.h"

namespace {

// At rate 3, a 0.02 s frame covers 0.06 of the way; a 0.5 s frame gives 1.5, clamped to 1 so a
// slow frame cannot overshoot.
float EaseFactor(float rate, float dt) { return Math::Clamp(rate * dt, 0.0f, 1.0f); }

// A full step lands on the goal itself, not on p + (g - p), which rounding can miss.
template <class T>
T Ease(T p, T g, float rate, float dt) {
    const float t = EaseFactor(rate, dt);
    return t >= 1.0f ? g : p + (g - p) * t;
}

// Turns toward the look rotation along `v`; a zero `v` (the camera sitting on the point it
// looks at) has no direction, so the rotation is kept rather than snapped to identity.
void TurnAlong(Transform& t, Vector3 v, float rate, float dt) {
    if (v == Vector3{0, 0, 0}) return;
    const Quaternion goal = Math::LookRotation(v);
    const float f = EaseFactor(rate, dt);
    t.SetRotation(f >= 1.0f ? goal : Math::Slerp(t.rotation(), goal, f));
}

}  // namespace

void CamController::Initialize(LivingPlayer* target) {
    _target = target;
    // Set here as well as in Start, because the placement below needs it whichever runs first.
    _currOffset = offsetDistance.x;
    if (_target) transform().SetPosition(_target->transform().position() + offset * _currOffset);
}

void CamController::Start() {
    _startRotation = transform().eulerAngles();
    _currOffset = offsetDistance.x;
    // Unit length makes `_currOffset` a true distance: (0, 3, 4) becomes (0, 0.6, 0.8), which at
    // 11 puts the camera 6.6 up and 8.8 along z.
    offset = Math::Normalized(offset);
    const std::string where = "CamController '" + name() + "': ";
    if (offset == Vector3{0, 0, 0})
        Log::Warning(where + "`offset` is zero; the follow camera sits on the character");
    if (!_inputer)
        Log::Warning(where + "`_inputer` is not set; the follow distance stays the idle one");
}

void CamController::LateUpdate() { Motion(); }

void CamController::Motion() {
    if (!_target) return;
    const float dt = Time::deltaTime();
    switch (motionType) {
        case CameraMotion::Battle:
            BattleMotion(dt);
            return;
        case CameraMotion::Normal:
            if (_target->_jumpState == JumpingState::OnShip)
                OnShipMotion(dt);
            else
                FollowMotion(dt);
            return;
    }
}

void CamController::BattleMotion(float dt) {
    Transform& t = transform();
    t.SetPosition(
        Ease(t.position(), _target->transform().position() + onBattleOffset, battleLerp, dt));
    Vector3 head = _target->transform().position();
    if (_target->_headPoint) {
        head = _target->_headPoint->position();
    } else if (!headReported_) {
        headReported_ = true;
        Log::Warning("CamController '" + name() +
                     "': the target has no `_headPoint`; the battle view looks at its feet");
    }
    TurnAlong(t, Math::Normalized(head - t.position()), playerRotationSlerp, dt);
}

void CamController::OnShipMotion(float dt) {
    Transform& t = transform();
    const Vector3 target = _target->transform().position();
    // `d` points from camera to character, hence the minus below: forward (0, 0, 1) plus an offset
    // of (0, -1, 0) places the camera behind and above.
    const Vector3 d = Math::Normalized(_target->transform().forward() + onShipOffset);
    t.SetPosition(Ease(t.position(), target - d * onShipDistance, lerp, dt));
    TurnAlong(t, Math::Normalized(target - t.position()), shipRotationLerp, dt);
}

void CamController::FollowMotion(float dt) {
    Transform& t = transform();
    const bool held = _inputer && _inputer->active();
    // The distance is eased first and the position then eased toward it, so a change of grip is
    // smoothed twice. From 11 toward 16 at rate 3, a 0.02 s frame gives 11.3.
    _currOffset = Ease(_currOffset, held ? offsetDistance.y : offsetDistance.x, lerp, dt);
    t.SetPosition(
        Ease(t.position(), _target->transform().position() + offset * _currOffset, lerp, dt));
    // The follow view returns to the fixed starting angle instead of aiming at the character.
    const Quaternion goal = Math::Euler(_startRotation);
    const float f = EaseFactor(playerRotationSlerp, dt);
    t.SetRotation(f >= 1.0f ? goal : Math::Slerp(t.rotation(), goal, f));
}

void CamController::ActivateBattleMotion(Callback _onEndAction, float time) {
    // Also catches NaN, which a plain `time < 0` would let through.
    if (!std::isfinite(time) || time < 0) {
        Log::Error("CamController '" + name() + "': battle motion of " + std::to_string(time) +
                   " seconds; it ends next frame instead");
        time = 0;
    }
    motionType = CameraMotion::Battle;
    StartCoroutine(EndBattleMotion(std::move(_onEndAction), time));
}

Routine CamController::EndBattleMotion(Callback onEnd, float time) {
    co_await Wait{time};
    // Normal mode returns before the callback runs, so a callback that starts another battle
    // motion is not undone.
    DeactivateBattleMotion();
    onEnd();
}
