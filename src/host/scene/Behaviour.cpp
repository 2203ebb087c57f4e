/*
 * Checks requests to start coroutines and delayed calls, then hands them to the scene, which keeps
 * the pending work and also handles stopping and cancelling. Delayed calls go by name, so a method
 * must be registered before Invoke accepts it.
 */
#include "host/scene/Behaviour.h"

#include "host/scene/Scene.h"
#include "host/services/Log.h"

std::uint64_t Behaviour::StartCoroutine(Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    if (!gameObject().activeInHierarchy()) {
        // An inactive object cannot run routines.
        Log::Warning("Coroutine couldn't be started because the game object '" + gameObject().name +
                     "' is inactive");
        // Release gave this function the handle, so it must be destroyed here or the coroutine
        // frame would leak.
        h.destroy();
        return 0;
    }
    return scene().AddRoutine(*this, h);
}

void Behaviour::StopCoroutine(std::uint64_t id) { scene().StopRoutine(id); }
void Behaviour::StopAllCoroutines() { scene().StopRoutines(*this); }

void Behaviour::RegisterInvoke(const std::string& method, std::function<void()> fn) {
    // Registering a name again replaces its function.
    invokable_[method] = std::move(fn);
}

void Behaviour::Invoke(const std::string& method, float seconds) {
    if (!invokable_.contains(method)) {
        Log::Error("Trying to Invoke method: " + gameObject().name + "." + method +
                   " couldn't be called.");
        return;
    }
    scene().AddInvoke(*this, method, seconds);
}

void Behaviour::CancelInvoke(const std::string& method) { scene().CancelInvokes(*this, &method); }
void Behaviour::CancelInvoke() { scene().CancelInvokes(*this, nullptr); }
bool Behaviour::IsInvoking(const std::string& method) const {
    return scene().HasInvoke(*this, method);
}
