/*
 * Looks for a missing or destroyed target first, so the cast only meets a live one.
 */
#include "ai/behaviours/OnEnemyDisAppearance.h"

#include "ai/StateController.h"
#include "entities/LivingCharacter.h"

bool OnEnemyDisAppearance::Deside(StateController& c) {
    if (!c._target || c._target->destroyed()) return true;
    auto* enemy = dynamic_cast<LivingCharacter*>(c._target.get());
    return enemy && enemy->_jumpState != JumpingState::None;
}
