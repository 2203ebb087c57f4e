/*
 * Frees the target before ending the strokes; a missing character or bag answers false and changes
 * nothing.
 */
#include "ai/behaviours/OnMinerFilledDecision.h"

#include "ai/StateController.h"
#include "entities/Bag.h"
#include "entities/LivingCharacter.h"

bool OnMinerFilledDecision::Deside(StateController& c) {
    LivingCharacter* self = c._livingChacracter();
    if (!self || !self->storage() || !self->storage()->isFull()) return false;
    if (c._target) {
        c._target->Target(false);
        c._target = nullptr;
    }
    self->EndInterSect();
    return true;
}
