/*
 * Keeps an object's animation parameters in one list, each value stored as a float whatever its
 * kind. Declarations fill the list and must come before use. Setters and getters then look a
 * parameter up by name and kind through Find, which logs a miss and returns nullptr, so a setter
 * changes nothing and a getter gives 0 or false. Changes are appended to the event list only while
 * recording is on.
 */
#include "host/render/AnimationController.h"

#include <algorithm>
#include <utility>

#include "host/scene/GameObject.h"
#include "host/services/Log.h"

namespace {
const char* KindName(AnimationController::Kind k) {
    switch (k) {
        case AnimationController::Kind::Float:
            return "float";
        case AnimationController::Kind::Bool:
            return "bool";
        case AnimationController::Kind::Trigger:
            return "trigger";
    }
    return "?";
}
}  // namespace

void AnimationController::Declare(const std::string& n, Kind kind, float defaultValue) {
    // The kind is not compared, so a float and a bool cannot share a name.
    if (HasParameter(n)) {
        Log::Error("AnimationController on '" + name() + "': parameter \"" + n +
                   "\" declared twice; the first declaration stays");
        return;
    }
    // The default goes in twice: as the current value and as the one Rebind restores.
    params_.push_back({n, kind, defaultValue, defaultValue});
}

void AnimationController::DeclareFloat(const std::string& n, float d) {
    Declare(n, Kind::Float, d);
}
void AnimationController::DeclareBool(const std::string& n, bool d) {
    Declare(n, Kind::Bool, d ? 1.0f : 0.0f);
}
void AnimationController::DeclareTrigger(const std::string& n) { Declare(n, Kind::Trigger, 0); }

bool AnimationController::HasParameter(const std::string& n) const {
    return std::any_of(params_.begin(), params_.end(),
                       [&](const Parameter& p) { return p.name == n; });
}

const AnimationController::Parameter* AnimationController::Find(const std::string& n, Kind kind,
                                                                const char* use) const {
    for (const Parameter& p : params_) {
        if (p.name != n) continue;
        // Declare keeps names unique, so a match of the wrong kind ends the search: GetFloat on a
        // bool is logged and gets nullptr.
        if (p.kind == kind) return &p;
        Log::Error("AnimationController on '" + name() + "': " + use + " \"" + n +
                   "\", which is a " + KindName(p.kind) + ", not a " + KindName(kind));
        return nullptr;
    }
    Log::Error("AnimationController on '" + name() + "': " + use + " \"" + n +
               "\", which was never declared");
    return nullptr;
}

AnimationController::Parameter* AnimationController::Find(const std::string& n, Kind kind,
                                                          const char* use) {
    // Casting const away is sound because this overload runs only on a non-const controller.
    return const_cast<Parameter*>(std::as_const(*this).Find(n, kind, use));
}

void AnimationController::Record(Action action, const std::string& n, float value) {
    if (recordEvents) events_.push_back({action, n, value});
}

void AnimationController::SetFloat(const std::string& n, float value) {
    if (Parameter* p = Find(n, Kind::Float, "SetFloat")) {
        p->value = value;
        // Counts calls, not changes: setting 2 twice adds two.
        ++p->sets;
        Record(Action::SetFloat, n, value);
    }
}

void AnimationController::SetBool(const std::string& n, bool value) {
    if (Parameter* p = Find(n, Kind::Bool, "SetBool")) {
        p->value = value ? 1.0f : 0.0f;
        ++p->sets;
        Record(Action::SetBool, n, p->value);
    }
}

void AnimationController::SetTrigger(const std::string& n) {
    if (Parameter* p = Find(n, Kind::Trigger, "SetTrigger")) {
        p->value = 1;
        // Firing a trigger that is still set counts again, yet a single ConsumeTrigger clears it.
        ++p->sets;
        Record(Action::SetTrigger, n, 1);
    }
}

void AnimationController::ResetTrigger(const std::string& n) {
    if (Parameter* p = Find(n, Kind::Trigger, "ResetTrigger")) {
        p->value = 0;
        Record(Action::ResetTrigger, n, 0);
    }
}

float AnimationController::GetFloat(const std::string& n) const {
    const Parameter* p = Find(n, Kind::Float, "GetFloat");
    return p ? p->value : 0.0f;
}

bool AnimationController::GetBool(const std::string& n) const {
    const Parameter* p = Find(n, Kind::Bool, "GetBool");
    return p && p->value != 0;
}

bool AnimationController::IsTriggerSet(const std::string& n) const {
    const Parameter* p = Find(n, Kind::Trigger, "IsTriggerSet");
    return p && p->value != 0;
}

bool AnimationController::ConsumeTrigger(const std::string& n) {
    Parameter* p = Find(n, Kind::Trigger, "ConsumeTrigger");
    if (!p || p->value == 0) return false;
    // Unlike ResetTrigger, this records no event. A second call returns false until the trigger is
    // set again.
    p->value = 0;
    return true;
}

void AnimationController::Rebind() {
    // Triggers are declared with default 0, so this clears them too. The set counts are kept.
    for (Parameter& p : params_) p.value = p.defaultValue;
    Record(Action::Rebind, "", 0);
}

int AnimationController::setCount(const std::string& n) const {
    // Searches without Find, so an unknown name gives 0 with no log entry and the kind does not
    // matter.
    for (const Parameter& p : params_)
        if (p.name == n) return p.sets;
    return 0;
}
