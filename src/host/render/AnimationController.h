#pragma once

#include <string>
#include <vector>

#include "host/scene/Component.h"

// The named parameters that drive a character's animations ("Speed", "Walk", "Death" ...).
// The scene declares each parameter with its kind and default; the logic sets them; the
// desktop renderer plays clips from them; tests read them.
//
// A trigger stays set until it is consumed (by the renderer starting its clip), reset, or
// the controller is rebound. Using a name that was not declared, or as the wrong kind, is
// logged as an error naming the object and the parameter, and changes nothing.
class AnimationController : public Component {
public:
    enum class Kind { Float, Bool, Trigger };
    enum class Action { SetFloat, SetBool, SetTrigger, ResetTrigger, Rebind };
    // One change, as recorded: the parameter (empty for Rebind) and the value set (bools
    // and triggers as 1 or 0).
    struct Event {
        Action action;
        std::string name;
        float value = 0;
        bool operator==(const Event&) const = default;
    };
    struct Parameter {
        std::string name;
        Kind kind;
        float value;         // current (bools and triggers as 1 or 0)
        float defaultValue;  // what Rebind restores
        int sets = 0;        // how often it was set (triggers: how often fired)
    };

    // Whether Set/Reset/Rebind calls are appended to events(). Off by default, since the
    // walking speed is set every frame.
    bool recordEvents = false;

    // Declaring a name twice is logged and ignored.
    void DeclareFloat(const std::string& name, float defaultValue = 0);
    void DeclareBool(const std::string& name, bool defaultValue = false);
    void DeclareTrigger(const std::string& name);
    bool HasParameter(const std::string& name) const;

    void SetFloat(const std::string& name, float value);
    void SetBool(const std::string& name, bool value);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    // Unknown names read as 0 / false (and are logged).
    float GetFloat(const std::string& name) const;
    bool GetBool(const std::string& name) const;
    bool IsTriggerSet(const std::string& name) const;
    // Clears a set trigger and says whether it was set.
    bool ConsumeTrigger(const std::string& name);
    // Every parameter back to its default, every trigger cleared.
    void Rebind();

    // How often a trigger has fired (or a float or bool been set); 0 for unknown names.
    int setCount(const std::string& name) const;
    const std::vector<Parameter>& parameters() const { return params_; }
    const std::vector<Event>& events() const { return events_; }
    void ClearEvents() { events_.clear(); }

private:
    void Declare(const std::string& name, Kind kind, float defaultValue);
    // The parameter of that name and kind, or nullptr after logging why not.
    Parameter* Find(const std::string& name, Kind kind, const char* use);
    const Parameter* Find(const std::string& name, Kind kind, const char* use) const;
    void Record(Action action, const std::string& name, float value);

    std::vector<Parameter> params_;  // in declaration order
    std::vector<Event> events_;
};
