/*
 * Forwards each query to the current scene's event system, looked up anew on every call.
 */
#include "host/ui/Input.h"

#include "host/ui/EventSystem.h"

Vector3 Input::pointerPosition() {
    const EventSystem* e = EventSystem::Current();
    return e ? e->pointerPosition() : Vector3{0, 0, 0};
}

bool Input::pointerDown() {
    const EventSystem* e = EventSystem::Current();
    return e && e->pointerDown();
}
