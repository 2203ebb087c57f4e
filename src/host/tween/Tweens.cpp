/*
 * Builds tween records and hands them to the manager of the current scene. A factory makes a
 * record, tied to an object or free, and usually gives it an `apply` closure that turns eased
 * progress into a write on the target. Start then registers the record and returns a handle to it.
 * The closures read their start value on their first run, not when the tween is made, so tweens
 * queued one after another each begin where the target then is. The kill and query calls forward
 * to the same manager and do nothing when there is none.
 */
#include "host/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "host/scene/GameObject.h"
#include "host/services/Log.h"
#include "host/services/Random.h"
#include "host/tween/TweenManager.h"
#include "host/tween/TweenRecord.h"

namespace {

std::string Where(const char* what) { return std::string("Tweens::") + what + ": "; }

// The test is written so that NaN fails it too and ends up as 0. A zero duration is never divided
// by: TweenRecord::GoTo sees the end as reached and applies p = 1 directly.
double CheckedDuration(float seconds, const char* what) {
    if (seconds >= 0) return seconds;
    Log::Error(Where(what) + "duration " + std::to_string(seconds) +
               " s is not a time; the tween ends on its first step");
    return 0;
}

// With zero hops Arc would add no height at all, so the count is raised to 1.
int CheckedJumps(int numJumps, const char* what) {
    if (numJumps >= 1) return numJumps;
    Log::Error(Where(what) + "numJumps " + std::to_string(numJumps) + " is below 1; using 1");
    return 1;
}

// Straight from the value at the first step to `end`. mix() is exact at p = 1.
template <class T, class Get, class Set>
std::function<void(float)> Blend(Get get, Set set, T end) {
    // The start value lives inside the closure and is filled on the first call, which GoTo makes
    // only after the delay has passed. If the tween is completed before any step, that first call
    // comes with p = 1 and goes straight to `end`.
    return [get, set, end, start = T{}, begun = false](float p) mutable {
        if (!begun) {
            start = get();
            begun = true;
        }
        set(glm::mix(start, end, p));
    };
}

template <class Get, class Set>
std::function<void(float)> Arc(Get get, Set set, Vector3 end, float power, int jumps) {
    return [get, set, end, power, jumps, start = Vector3{}, begun = false](float p) mutable {
        if (!begun) {
            start = get();
            begun = true;
        }
        Vector3 v = glm::mix(start, end, p);
        // With 2 jumps, p = 0.25 gives f = 0.5 and a height of 4 * power * 0.25 = power, the top
        // of the first hop. At p = 0.5 the product is 1, f wraps to 0 and the target is back on
        // the line.
        float f = p * static_cast<float>(jumps);
        f -= std::floor(f);  // progress within the current hop; 0 at the very end
        v.y += 4.0f * power * f * (1.0f - f);
        set(v);
    };
}

template <class Get, class Set>
std::function<void(float)> Turn(Get get, Set set, Vector3 endEuler) {
    // Converted once, when the tween is made. At p = 1 this very quaternion is set instead of a
    // Slerp result, so the final rotation carries no rounding from the blend.
    const Quaternion end = Math::Euler(endEuler);
    return [get, set, end, start = Quaternion{}, begun = false](float p) mutable {
        if (!begun) {
            start = get();
            begun = true;
        }
        set(p >= 1.0f ? end : Math::Slerp(start, end, p));
    };
}

// `v` turned by up to `degrees` about a random axis square to it.
Vector3 Deviate(Vector3 v, float degrees) {
    Vector3 axis = Math::Normalized(glm::cross(v, Random::rotationUniform() * Math::forward));
    // The cross product is zero when the random direction is parallel to `v`. Up is tried next,
    // and it fails only if `v` is itself vertical (or zero), where right is square to it.
    if (axis == Vector3{0, 0, 0}) axis = Math::Normalized(glm::cross(v, Math::up));
    if (axis == Vector3{0, 0, 0}) axis = Math::right;
    return Math::AngleAxis(Random::Range(-degrees, degrees), axis) * v;
}

// Offsets of a shake at the ends of its segments: zero first and last, each one roughly
// opposite the one before.
std::vector<Vector3> ShakePath(int segments, Vector3 strength, float randomness, bool fadeOut) {
    std::vector<Vector3> points(static_cast<std::size_t>(segments) + 1, Vector3{0, 0, 0});
    Vector3 dir = Random::rotationUniform() * Math::forward;
    // Only the inner points are filled; the first and last stay zero, so the shake leaves from the
    // start value and returns to it.
    for (int k = 1; k < segments; ++k) {
        if (k > 1) dir = Deviate(-dir, randomness);
        // With 5 segments the fade runs 0.8, 0.6, 0.4, 0.2 for k = 1 to 4.
        const float fade = fadeOut ? static_cast<float>(segments - k) / segments : 1.0f;
        // The product is per axis, so each component of `strength` limits the offset on its own
        // axis.
        points[static_cast<std::size_t>(k)] = dir * strength * fade;
    }
    return points;
}

}  // namespace

// The key is the transform's address, the same one Kill and IsTweening pass, while liveness
// follows the object.
std::shared_ptr<TweenRecord> Tweens::On(Transform& target, float duration, const char* what) {
    auto r = std::make_shared<TweenRecord>();
    r->Bind(&target, &target.gameObject(), target.gameObject().lifeToken());
    r->duration = CheckedDuration(duration, what);
    return r;
}

std::shared_ptr<TweenRecord> Tweens::OnComponent(Component& target, float duration,
                                                 const char* what) {
    auto r = std::make_shared<TweenRecord>();
    // Liveness comes from the component here, not from its object, yet the object is still
    // recorded as owner so that a kill by object finds the tween. The key is the address of the
    // Component base, as in Kill(const Component&).
    r->Bind(&target, &target.gameObject(), target.lifeToken());
    r->duration = CheckedDuration(duration, what);
    return r;
}

Tween Tweens::Start(std::shared_ptr<TweenRecord> record, const char* what) {
    TweenManager* manager = TweenManager::Current();
    if (!manager) {
        Log::Error(Where(what) +
                   "the current scene has no tween manager; register one with "
                   "scene.SetSystem(Scene::Phase::Tweens, &manager)");
        return {};
    }
    // The manager gets its own reference before the local one is given up. The handle holds only a
    // weak one, so without this the record would die on return.
    manager->Add(record);
    return Tween(std::move(record));
}

Tween Tweens::Move(Transform& target, Vector3 end, float duration) {
    auto r = On(target, duration, "Move");
    // The closures keep a bare pointer. GoTo and Complete check the bound life token before they
    // run `apply`, so it is not followed once the object is gone.
    Transform* t = &target;
    // Each step writes a world position, so a parent that moves meanwhile does not carry the
    // target off its line.
    r->apply = Blend([t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); }, end);
    return Start(std::move(r), "Move");
}

Tween Tweens::LocalMove(Transform& target, Vector3 end, float duration) {
    auto r = On(target, duration, "LocalMove");
    Transform* t = &target;
    // Start and end are in the parent's space, so the whole path moves along with the parent.
    r->apply =
        Blend([t] { return t->localPosition; }, [t](Vector3 v) { t->localPosition = v; }, end);
    return Start(std::move(r), "LocalMove");
}

Tween Tweens::Jump(Transform& target, Vector3 end, float jumpPower, int numJumps, float duration) {
    auto r = On(target, duration, "Jump");
    Transform* t = &target;
    r->apply = Arc([t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); }, end,
                   jumpPower, CheckedJumps(numJumps, "Jump"));
    return Start(std::move(r), "Jump");
}

Tween Tweens::LocalJump(Transform& target, Vector3 end, float jumpPower, int numJumps,
                        float duration) {
    auto r = On(target, duration, "LocalJump");
    Transform* t = &target;
    r->apply = Arc([t] { return t->localPosition; }, [t](Vector3 v) { t->localPosition = v; }, end,
                   jumpPower, CheckedJumps(numJumps, "LocalJump"));
    return Start(std::move(r), "LocalJump");
}

Tween Tweens::Rotate(Transform& target, Vector3 endEuler, float duration) {
    auto r = On(target, duration, "Rotate");
    Transform* t = &target;
    r->apply =
        Turn([t] { return t->rotation(); }, [t](Quaternion q) { t->SetRotation(q); }, endEuler);
    return Start(std::move(r), "Rotate");
}

Tween Tweens::LocalRotate(Transform& target, Vector3 endEuler, float duration) {
    auto r = On(target, duration, "LocalRotate");
    Transform* t = &target;
    r->apply = Turn([t] { return t->localRotation; }, [t](Quaternion q) { t->localRotation = q; },
                    endEuler);
    return Start(std::move(r), "LocalRotate");
}

Tween Tweens::Scale(Transform& target, Vector3 end, float duration) {
    auto r = On(target, duration, "Scale");
    Transform* t = &target;
    r->apply = Blend([t] { return t->localScale; }, [t](Vector3 v) { t->localScale = v; }, end);
    return Start(std::move(r), "Scale");
}

Tween Tweens::Scale(Transform& target, float end, float duration) {
    return Scale(target, Vector3{end, end, end}, duration);
}

Tween Tweens::ShakeScale(Transform& target, float duration, Vector3 strength, int vibrato,
                         float randomness, bool fadeOut) {
    auto r = On(target, duration, "ShakeScale");
    // Linear progress gives every segment of the path the same share of the duration.
    r->ease = Ease::Linear;
    if (vibrato < 1) {
        Log::Error(Where("ShakeScale") + "vibrato " + std::to_string(vibrato) +
                   " is below 1; using 1");
        vibrato = 1;
    }
    // NaN fails this range test as well, and the clamp below turns it into 0.
    if (!(randomness >= 0 && randomness <= 180)) {
        Log::Error(Where("ShakeScale") + "randomness " + std::to_string(randomness) +
                   " is outside 0-180 degrees; clamped");
        randomness = randomness > 180 ? 180.0f : 0.0f;
    }
    // vibrato shakes per second, and at least out and back.
    const int segments = std::max(2, static_cast<int>(std::lround(vibrato * r->duration)));
    Transform* t = &target;
    // The path is drawn now and kept by value, while the scale it is added to is read at the first
    // step.
    r->apply = [t, segments, path = ShakePath(segments, strength, randomness, fadeOut),
                start = Vector3{}, begun = false](float p) mutable {
        if (!begun) {
            start = t->localScale;
            begun = true;
        }
        // Restores the saved scale itself, with no offset added. A shake completed before its
        // first step therefore leaves the scale as it was.
        if (p >= 1.0f) {
            t->localScale = start;
            return;
        }
        // A vibrato of 10 over 0.5 s makes 5 segments; p = 0.5 then gives x = 2.5, half-way
        // between path[2] and path[3]. The limits on p and i keep k and k + 1 inside the path even
        // if an ease dips below 0 or x rounds up to `segments`.
        const float x = std::max(0.0f, p) * static_cast<float>(segments);
        const int i = std::min(static_cast<int>(x), segments - 1);
        const auto k = static_cast<std::size_t>(i);
        t->localScale = start + glm::mix(path[k], path[k + 1], x - static_cast<float>(i));
    };
    return Start(std::move(r), "ShakeScale");
}

Tween Tweens::ShakeScale(Transform& target, float duration, float strength, int vibrato,
                         float randomness, bool fadeOut) {
    return ShakeScale(target, duration, Vector3{strength, strength, strength}, vibrato, randomness,
                      fadeOut);
}

Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float end,
                 float duration) {
    // Calling an empty std::function throws, so this is caught here and not in the middle of a
    // later step.
    if (!getter || !setter) {
        Log::Error(Where("To") + "the getter or the setter is empty; no tween");
        return {};
    }
    // No Bind: the record has no life token and no target, so until it is given one only KillAll
    // or its own handle can reach it.
    auto r = std::make_shared<TweenRecord>();
    r->duration = CheckedDuration(duration, "To");
    r->apply = Blend(std::move(getter), std::move(setter), end);
    return Start(std::move(r), "To");
}

// Both branches of the Fade template end here, and errors are logged under the name "Fade".
Tween Tweens::FadeAlpha(Component& widget, std::function<float()> get,
                        std::function<void(float)> set, float endAlpha, float duration) {
    auto r = OnComponent(widget, duration, "Fade");
    r->apply = Blend(std::move(get), std::move(set), endAlpha);
    return Start(std::move(r), "Fade");
}

Tween Tweens::DelayedCall(float seconds, Callback callback) {
    auto r = std::make_shared<TweenRecord>();
    // The wait is a delay with zero duration and no `apply`. For 2 s, GoTo(1.5) returns early and
    // GoTo(2) finds the end reached and runs the callback. Killing it with complete = true runs
    // the callback at once.
    r->delay = CheckedDuration(seconds, "DelayedCall");
    r->onComplete = std::move(callback);
    return Start(std::move(r), "DelayedCall");
}

Sequence Tweens::NewSequence() {
    auto r = std::make_shared<TweenRecord>();
    // GoTo turns eased progress back into a time for the children, so any other ease would bend
    // their timing.
    r->ease = Ease::Linear;
    Tween t = Start(std::move(r), "NewSequence");
    // The manager's reference keeps the record alive for lock(). Without a manager the handle is
    // empty, and the Sequence is built from a null pointer.
    return Sequence(t.record_.lock());
}

// Without a manager this returns 0 and, unlike Start, logs nothing.
int Tweens::Kill(const Transform& target, bool complete) {
    TweenManager* m = TweenManager::Current();
    return m ? m->Kill(&target, complete) : 0;
}

int Tweens::Kill(const Component& target, bool complete) {
    TweenManager* m = TweenManager::Current();
    return m ? m->Kill(&target, complete) : 0;
}

// Matches by owner, so it covers tweens bound to the object's transform and to its components
// alike.
int Tweens::Kill(const GameObject& object, bool complete) {
    TweenManager* m = TweenManager::Current();
    return m ? m->Kill(object, complete) : 0;
}

int Tweens::KillAll(bool complete) {
    TweenManager* m = TweenManager::Current();
    return m ? m->KillAll(complete) : 0;
}

bool Tweens::IsTweening(const Transform& target) {
    TweenManager* m = TweenManager::Current();
    return m && m->IsTweening(&target);
}

bool Tweens::IsTweening(const Component& target) {
    TweenManager* m = TweenManager::Current();
    return m && m->IsTweening(&target);
}

int Tweens::activeCount() {
    TweenManager* m = TweenManager::Current();
    return m ? m->activeCount() : 0;
}
