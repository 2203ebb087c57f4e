#pragma once

#include <functional>
#include <memory>
#include <type_traits>

#include "core/Callback.h"
#include "host/math/Math.h"
#include "host/scene/Component.h"
#include "host/tween/Ease.h"
#include "host/tween/Sequence.h"
#include "host/tween/Tween.h"

class GameObject;
class Transform;
class TweenRecord;

// The tween facility as logic sees it: static calls that reach the TweenManager of the
// current scene (see TweenManager.h), so logic writes
//     Tweens::Move(transform(), end, 0.5f).SetEase(Ease::OutQuart).OnComplete(done);
// without holding the manager. Without a registered manager a call logs an error and
// returns an empty handle.
//
// Every tween starts on the next tween phase of the frame and reads its start value (the
// current position, scale, alpha...) when it first steps, after its delay; it ends exactly
// at its end value. Durations are seconds; a negative one is reported and taken as 0 (the
// tween ends on its first step). Tweens ease with OutQuad unless told otherwise; shakes and
// sequences run linearly. A tween on a transform is bound to its object: it is dropped
// without a callback once that object is destroyed, and Kill(transform) reaches it.
class Tweens {
public:
    // World position / local position, in a straight line.
    static Tween Move(Transform& target, Vector3 end, float duration);
    static Tween LocalMove(Transform& target, Vector3 end, float duration);
    // The straight move from the start to `end`, with `jumpPower` units of arc height added
    // on y, rising and falling back numJumps times (>= 1). The ease applies to the progress
    // of the whole jump; the arc peaks at `jumpPower` above the line half-way through a jump.
    static Tween Jump(Transform& target, Vector3 end, float jumpPower, int numJumps,
                      float duration);
    static Tween LocalJump(Transform& target, Vector3 end, float jumpPower, int numJumps,
                           float duration);
    // To the rotation of the given Euler angles (degrees), world or local, the shortest way.
    static Tween Rotate(Transform& target, Vector3 endEuler, float duration);
    static Tween LocalRotate(Transform& target, Vector3 endEuler, float duration);
    // Local scale.
    static Tween Scale(Transform& target, Vector3 end, float duration);
    static Tween Scale(Transform& target, float end, float duration);
    // Shakes the local scale around where it was when the shake started and ends exactly
    // there. strength: the largest offset per axis; vibrato: shakes per second (>= 1);
    // randomness: degrees (0-180) by which each shake may turn away from straight back
    // opposite the last; fadeOut: the offsets shrink to nothing by the end. The path is drawn
    // from Random when the shake is made.
    static Tween ShakeScale(Transform& target, float duration, Vector3 strength, int vibrato = 10,
                            float randomness = 90, bool fadeOut = true);
    static Tween ShakeScale(Transform& target, float duration, float strength, int vibrato = 10,
                            float randomness = 90, bool fadeOut = true);
    // Any float through a getter and a setter. Not bound to a target: the getter and setter
    // must stay valid while it runs, or bind it with SetTarget so that it dies with its object.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float end,
                    float duration);
    // The alpha of a widget: an image (its colour's alpha, the rest of the colour kept) or a
    // button group (its alpha); any component with a `Color color` or a `float alpha` field.
    template <class Widget>
    static Tween Fade(Widget& widget, float endAlpha, float duration);
    // Calls `callback` after `seconds`.
    static Tween DelayedCall(float seconds, Callback callback);
    // An empty sequence to Append to (see Sequence.h).
    static Sequence NewSequence();

    // Kills the tweens of a transform or a component, or of everything on an object (its
    // transform and its components), or all of them. complete = true puts each target at
    // its end state and runs the callbacks once. Returns how many were killed.
    static int Kill(const Transform& target, bool complete = false);
    static int Kill(const Component& target, bool complete = false);
    static int Kill(const GameObject& object, bool complete = false);
    static int KillAll(bool complete = false);

    static bool IsTweening(const Transform& target);
    static bool IsTweening(const Component& target);
    // Active top-level tweens (a sequence counts once).
    static int activeCount();

private:
    // A record tied to `target` and its object.
    static std::shared_ptr<TweenRecord> On(Transform& target, float duration, const char* what);
    static std::shared_ptr<TweenRecord> OnComponent(Component& target, float duration,
                                                    const char* what);
    // Hands the record to the current manager.
    static Tween Start(std::shared_ptr<TweenRecord> record, const char* what);
    static Tween FadeAlpha(Component& widget, std::function<float()> get,
                           std::function<void(float)> set, float endAlpha, float duration);
};

template <class Widget>
Tween Tweens::Fade(Widget& widget, float endAlpha, float duration) {
    static_assert(std::is_base_of_v<Component, Widget>, "Fade takes a widget component");
    Widget* w = &widget;
    if constexpr (requires { w->color.a = 1.0f; }) {
        return FadeAlpha(
            widget, [w] { return w->color.a; }, [w](float a) { w->color.a = a; }, endAlpha,
            duration);
    } else {
        static_assert(
            requires { w->alpha = 1.0f; }, "Fade needs a `color` or an `alpha` field");
        return FadeAlpha(
            widget, [w] { return w->alpha; }, [w](float a) { w->alpha = a; }, endAlpha, duration);
    }
}
