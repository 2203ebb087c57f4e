/*
 * Stamps a suspending routine's promise with the scene time and frame number that
 * Scene::RunRoutines later compares to decide whether to resume it.
 */
#include "host/scene/Routine.h"

#include "host/scene/Scene.h"

void Wait::await_suspend(Routine::Handle h) const noexcept {
    const Scene* s = Scene::Current();
    h.promise().wakeAt = (s ? s->time() : 0.0) + static_cast<double>(seconds);
    h.promise().suspendedOn = s ? s->frameCount() : 0;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    const Scene* s = Scene::Current();
    h.promise().wakeAt = s ? s->time() : 0.0;
    h.promise().suspendedOn = s ? s->frameCount() : 0;
}
