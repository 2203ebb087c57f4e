#pragma once

#include "core/Callback.h"
#include "host/math/Math.h"
#include "host/scene/Behaviour.h"
#include "presentation/CameraMotion.h"

class Inputer;
class LivingPlayer;

// The camera rig: follows the player character from its first-frame angle, pulls back
// while the joystick is held, swings behind the character while it sails, and for a few
// seconds after an island changes hands flies to a battle view looking at the character's
// head. It moves in the late step, after the character's final position of the frame.
//
// Every motion is eased: p += (g - p) x clamp(rate x dt, 0, 1), and rotations are slerped
// with the same clamped factor; a factor of 1 lands exactly on the goal. Rates are per
// second. Without a target the rig stays where it is.
class CamController : public Behaviour {
public:
    LivingPlayer* _target = nullptr;  // pooled: never destroyed during play
    Inputer* _inputer = nullptr;      // its `active` selects the follow distance
    // Direction from the character to the camera in normal motion. As configured until the
    // rig's first frame, which normalises it in place.
    Vector3 offset{0, 0, 0};
    // Follow distance: x while the joystick is idle, y while it is held.
    Vector2 offsetDistance{11, 16};
    float lerp = 3;                 // position (normal and on-ship) and follow distance
    float playerRotationSlerp = 3;  // rotation in follow and battle motion
    // Added to the character's forward direction to give the on-ship viewing direction.
    Vector3 onShipOffset{0, 0, 0};
    float onShipDistance = 0;  // units from the character in on-ship motion
    float shipRotationLerp = 6;
    // From the character to the camera in battle motion, used as it stands (not normalised).
    Vector3 onBattleOffset{0, 0, 0};
    float battleLerp = 1;  // position in battle motion
    // Anything but Normal or Battle moves nothing.
    CameraMotion motionType = CameraMotion::Normal;

    // Takes the target and places the camera at once at target + offset x the idle
    // distance, with `offset` as configured.
    void Initialize(LivingPlayer* _target);
    // Battle motion for `time` seconds of game time, then normal motion, then
    // `_onEndAction` (when not empty). Every call runs on its own: a later one neither
    // cancels nor extends an earlier one, so the first to end brings back normal motion.
    void ActivateBattleMotion(Callback _onEndAction, float time);
    void DeactivateBattleMotion() { motionType = CameraMotion::Normal; }

    float currOffset() const { return _currOffset; }
    // The rig's rotation on its first frame, Euler degrees: the follow angle.
    Vector3 startRotation() const { return _startRotation; }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Motion();
    void BattleMotion(float dt);
    void OnShipMotion(float dt);
    void FollowMotion(float dt);
    Routine EndBattleMotion(Callback onEnd, float time);

    float _currOffset = 0;  // the current follow distance, eased
    Vector3 _startRotation{0, 0, 0};
    bool headReported_ = false;
};
