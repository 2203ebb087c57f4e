#include "entities/Arrow.h"

#include <cmath>
#include <string>
#include <utility>

#include "host/scene/GameObject.h"
#include "host/services/Log.h"
#include "host/tween/Tweens.h"
#include "presentation/ObjectPooler.h"

namespace {
const std::string kArrowPool = "Arrow";
constexpr float kLandingDistance = 0.2f;  // units from the aim point
constexpr float kLandingDistanceSqr = kLandingDistance * kLandingDistance;

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

void Arrow::OnInstanceCreated() {
    _pooler = ObjectPooler::instance();
    gameObject().SetActive(false);
}

void Arrow::SpawnPoolObject() {
    rotate = true;
    gameObject().SetActive(true);
}

void Arrow::DestroyPoolObject() {
    // Only its own arrival gives an arrow back in play; anyone else stops it dead, so that
    // no stale tween drags it through its next life.
    if (flying_) Tweens::Kill(transform());
    flying_ = false;
    _callBack = Callback{};
    gameObject().SetActive(false);
}

void Arrow::Populate(float time, Vector3 aim, Callback callBack) {
    const std::string where = "Arrow '" + gameObject().name + "'";
    if (!gameObject().activeInHierarchy() || flying_) {
        // Nothing to fly with: the blow lands at once rather than never.
        Log::Error(where + " cannot fly: " +
                   (flying_ ? "it is already flying"
                            : "it is hidden (not handed out by \"" + kArrowPool + "\")") +
                   "; its callback is called at once");
        callBack();
        return;
    }
    _callBack = std::move(callBack);
    destination = aim;
    flying_ = true;
    if (!std::isfinite(time) || !Finite(aim)) {
        Log::Error(where + " cannot fly " +
                   (Finite(aim) ? "for a non-finite time" : "to a non-finite aim point") +
                   "; it lands at once");
        OnComplete();
        return;
    }
    Tweens::Move(transform(), destination, time).SetEase(Ease::OutQuart);
    StartCoroutine(Flight());
}

Routine Arrow::Flight() {
    while (rotate) {
        const Vector3 toAim = destination - transform().position();
        if (Math::SqrMagnitude(toAim) <= kLandingDistanceSqr) {
            OnComplete();
            co_return;
        }
        transform().SetForward(Math::Normalized(toAim));
        co_await NextFrame{};
    }
}

void Arrow::OnComplete() {
    rotate = false;
    flying_ = false;
    Tweens::Kill(transform());
    // Taken out first: whatever the callback sets off, it runs once.
    const Callback landed = std::exchange(_callBack, Callback{});
    landed();
    if (_pooler) {
        _pooler->PoolDestroy(kArrowPool, *this);
        return;
    }
    Log::Error("Arrow '" + gameObject().name +
               "': no ObjectPooler to give it back to; it is only hidden");
    DestroyPoolObject();
}
