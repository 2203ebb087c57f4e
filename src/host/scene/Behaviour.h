#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "host/scene/Component.h"
#include "host/scene/Routine.h"

class Collider;

// A component with per-frame callbacks, trigger events, app notifications, delayed
// routines and delayed calls by name. See Scene::Step for the frame order.
class Behaviour : public Component {
public:
    // Runs the routine's first step now; the rest is resumed by the scene. Returns an id
    // for StopCoroutine (0 when the routine already finished in its first step).
    std::uint64_t StartCoroutine(Routine routine);
    void StopCoroutine(std::uint64_t id);
    void StopAllCoroutines();

    // Calls the member registered under `method` after `seconds` of scene time.
    void Invoke(const std::string& method, float seconds);
    void CancelInvoke(const std::string& method);
    void CancelInvoke();
    bool IsInvoking(const std::string& method) const;

    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

protected:
    friend class Scene;
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}

    // Names a member for Invoke; registered in the constructor or Awake.
    void RegisterInvoke(const std::string& method, std::function<void()> fn);

private:
    std::map<std::string, std::function<void()>> invokable_;
    bool started_ = false;
    bool inTicking_ = false;  // has an entry in the scene's ticking list
    bool inPending_ = false;  // waits to join it
};
