#pragma once

#include "host/math/Math.h"

// Implemented by a widget component that takes the pointer (a button, the joystick's touch
// area). Positions are screen pixels, origin bottom-left, z = 0. See EventSystem for who
// receives what.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    // The pointer went down on this widget.
    virtual void OnPointerDown(Vector3 /*screenPosition*/) {}
    // The pointer moved while held, after going down on this widget (wherever it is now).
    virtual void OnDrag(Vector3 /*screenPosition*/) {}
    // The pointer that went down on this widget came up (wherever it is now).
    virtual void OnPointerUp(Vector3 /*screenPosition*/) {}
    // The pointer went down and came up on this widget.
    virtual void OnPointerClick(Vector3 /*screenPosition*/) {}
};
