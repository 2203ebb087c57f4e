#pragma once

#include "host/math/Math.h"

// The pointer as the logic reads it during a frame: the state after this frame's pointer
// events, from the current scene's EventSystem. Without one the pointer is up at (0, 0, 0).
class Input {
public:
    // Screen pixels, origin bottom-left, z = 0.
    static Vector3 pointerPosition();
    static bool pointerDown();
};
