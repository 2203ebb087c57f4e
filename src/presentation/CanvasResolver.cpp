/*
 * Looks up the scaler once, in Start, and overwrites its reference resolution with the native
 * pixel size; without a scaler it logs an error and changes nothing.
 */
#include "presentation/CanvasResolver.h"

#include "host/scene/GameObject.h"
#include "host/services/Log.h"
#include "host/ui/CanvasScaler.h"
#include "host/ui/Screen.h"

void CanvasResolver::Start() {
    _scaler = GetComponent<CanvasScaler>();
    if (!_scaler) {
        Log::Error("CanvasResolver on '" + gameObject().name + "': no CanvasScaler on its object");
        return;
    }
    _scaler->referenceResolution = {static_cast<float>(Screen::nativeWidth()),
                                    static_cast<float>(Screen::nativeHeight())};
}
