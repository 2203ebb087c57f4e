/*
 * Keeps a prop's quantity and its cycle from emptied to full again. Both take methods lead to
 * Regeneration, which calls the virtual hooks around a timed wait, and charged_ keeps a take
 * during that wait from starting another cycle.
 */
#include "props/Product.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "host/render/AnimationController.h"
#include "host/scene/GameObject.h"
#include "host/services/Log.h"
#include "props/Character.h"

namespace {
const std::string kReactTrigger = "React";
}  // namespace

void Product::Start() {
    if (regeneratableValue < 0) {
        Log::Error("Product '" + gameObject().name + "': regeneratableValue " +
                   std::to_string(regeneratableValue) + " is negative; it holds nothing");
        regeneratableValue = 0;
    }
    // NaN would pass the test for a negative value, so finiteness is checked separately.
    if (!std::isfinite(_productRegenerationTime) || _productRegenerationTime < 0) {
        Log::Error("Product '" + gameObject().name + "': _productRegenerationTime " +
                   std::to_string(_productRegenerationTime) +
                   " is not a time in seconds; it regenerates at once");
        _productRegenerationTime = 0;
    }
    value_ = regeneratableValue;
    _animator = GetComponent<AnimationController>();
}

int Product::TakeProduct(int count) {
    const int old = value_;
    // In 64 bits: a count near the int limits must not wrap.
    const std::int64_t left = static_cast<std::int64_t>(old) - count;
    // With 30 left of 100, taking 50 clamps -20 to 0 and returns 30, while taking -90 clamps 120
    // to 100 and returns -70. The inner max keeps the upper bound from falling below 0.
    value_ = static_cast<int>(std::clamp<std::int64_t>(left, 0, std::max(regeneratableValue, 0)));
    if (value_ == 0 && charged_) BeginRegeneration();
    return old - value_;
}

int Product::TakeFull() {
    const int old = value_;
    value_ = 0;
    if (charged_) BeginRegeneration();
    return old;
}

void Product::React() {
    if (charged_ && _animator) _animator->SetTrigger(kReactTrigger);
}

void Product::Target(Character* _target) {
    if (!_target) return;
    for (const Handle<Character>& t : currTargets)
        if (t.get() == _target) return;
    currTargets.emplace_back(_target);
}

bool Product::GetCanTargeted() { return static_cast<int>(currTargets.size()) < maxTargetCount; }

void Product::NullTargets() {}
void Product::RegenerationStart() {}
void Product::RegenerationEnd() {}

void Product::BeginRegeneration() { StartCoroutine(Regeneration()); }

Routine Product::Regeneration() {
    // Dropped before the hooks run, so a take made from inside one cannot start a second cycle.
    charged_ = false;
    NullTargets();
    RegenerationStart();
    co_await Wait{_productRegenerationTime};
    charged_ = true;
    // Overwrites whatever was given back during the wait.
    value_ = regeneratableValue;
    RegenerationEnd();
}
