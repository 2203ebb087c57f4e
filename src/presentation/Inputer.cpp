#include "presentation/Inputer.h"

#include "host/scene/GameObject.h"
#include "host/services/Log.h"
#include "host/ui/CanvasScaler.h"

void Inputer::Initialize(LivingPlayer* player) {
    _player = player;
    on = true;
    if (_scaler)
        maxMagnitude *= _scaler->scaleFactor();
    else
        Log::Error("Inputer '" + name() +
                   "': `_scaler` is not set; the knob range is left unscaled");
}
