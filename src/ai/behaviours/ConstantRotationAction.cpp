#include "ai/behaviours/ConstantRotationAction.h"

#include "ai/StateController.h"
#include "entities/LivingCharacter.h"
#include "host/scene/GameObject.h"

void ConstantRotationAction::Act(StateController& c) {
    LivingCharacter* self = c._livingChacracter();
    if (!c._target || !self || self->IsEmpty()) return;
    const std::optional<Vector3> spot = c.IntersectionSpot(*c._target);
    if (!spot) return;
    const Vector3 v = Math::Normalized(*spot - c.transform().position());
    // Straight above or below there is no heading to face: keep the current one.
    const Vector3 flat{v.x, 0, v.z};
    if (Math::SqrMagnitude(flat) == 0) return;
    self->transform().SetRotation(Math::LookRotation(flat, Math::up));
}
