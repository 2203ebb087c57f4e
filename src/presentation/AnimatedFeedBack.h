#pragma once

#include "core/Callback.h"
#include "core/Signal.h"
#include "host/math/Math.h"
#include "host/scene/Behaviour.h"
#include "host/scene/Handle.h"
#include "presentation/OnFeedBackEnd.h"

class TextMeshLabel;
class Transform;

// One flying resource icon or floating number label, the template of each feedback pool.
// It flies (or hops), spins, shows its signed number, lands once and then destroys itself:
// feedbacks are never given back to their pool.
class AnimatedFeedBack : public Behaviour {
public:
    TextMeshLabel* numberText = nullptr;  // shows the signed number; icons have none
    OnFeedBackEnd _callBack;              // on landing, when the destination still exists
    Callback _tweenCallback;              // on landing, before _callBack
    int num = 0;                          // the number shown and passed on
    bool withOffset = false;              // passed on to _callBack
    // The destination; a handle because it may be destroyed during the flight (the icon
    // then finishes its jump where it was heading and skips _callBack).
    Handle<GameObject> pos;
    Vector3 offset{0, 1.5f, 0};  // how far a hop in place rises when asked for an offset

    // Flies in world space to `destination`, following it if it moves, in `time` seconds
    // with one jump of height `power`. Raising `onValueEnd` (optional) lands the feedback at
    // once. `descale` shrinks it to 0.4 on the way.
    void MoveOnWorld(OnFeedBackEnd _callBack, float time, float power, Transform* destination,
                     int num, bool withOffset, Callback _tweenCallback, Signal* onValueEnd,
                     bool descale);
    // Rides along with `_parent` and hops, in place or up by `offset`, easing out-quart.
    void MoveOnLocal(OnFeedBackEnd _callBack, Transform* _parent, float time, float power,
                     Transform* destination, int num, bool rotate, bool withOffset);

    // "+5" for 5, "-0" for 0, "-30" for -30.
    static std::string SignedLabel(int num);

private:
    // Landing: stop every tween, call back, destroy the object. Runs at most once per flight.
    void OnComplete();
    void ShowNumber();

    bool landed_ = false;
};
