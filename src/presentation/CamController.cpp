#include "presentation/CamController.h"

#include "entities/LivingPlayer.h"
#include "host/scene/GameObject.h"

void CamController::Initialize(LivingPlayer* target) {
    _target = target;
    _currOffset = offsetDistance.x;
    if (_target) transform().SetPosition(_target->transform().position() + offset * _currOffset);
}
