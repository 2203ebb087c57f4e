/*
 * Anything but a full bag counts as empty: a half-filled or missing bag and a missing character
 * answer true.
 */
#include "ai/behaviours/OnStorageEmptyDecision.h"

#include "ai/StateController.h"
#include "entities/Bag.h"
#include "entities/LivingCharacter.h"

bool OnStorageEmptyDecision::Deside(StateController& c) {
    LivingCharacter* self = c._livingChacracter();
    if (self && self->storage() && self->storage()->isFull()) return false;
    if (c._target) {
        c._target->Target(false);
        c._target = nullptr;
    }
    return true;
}
