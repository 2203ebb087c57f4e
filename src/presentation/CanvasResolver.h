#pragma once

#include "host/scene/Behaviour.h"

class CanvasScaler;

// Lays its canvas out for the device's own display: on the first frame the canvas scaler
// on its object takes the display's native resolution as its reference resolution.
class CanvasResolver : public Behaviour {
protected:
    void Start() override;

private:
    CanvasScaler* _scaler = nullptr;
};
