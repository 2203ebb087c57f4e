/*
 * Looks at the target before the bag, so a lost target answers true even with an empty bag.
 */
#include "ai/behaviours/OnStorageFilledDecision.h"

#include "ai/StateController.h"
#include "entities/Bag.h"
#include "entities/LivingCharacter.h"

bool OnStorageFilledDecision::Deside(StateController& c) {
    if (!c._target || c._target->destroyed()) return true;
    LivingCharacter* self = c._livingChacracter();
    if (!self || !self->storage() || !self->storage()->isFull()) return false;
    c._target->Target(false);
    c._target = nullptr;
    return true;
}
