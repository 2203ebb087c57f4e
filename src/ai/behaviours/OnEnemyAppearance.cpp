/*
 * Writes the target only when an enemy is found, so an action such as FighterFighting run
 * afterwards need not search.
 */
#include "ai/behaviours/OnEnemyAppearance.h"

#include "ai/StateController.h"
#include "entities/LivingCharacter.h"
#include "world/Island.h"

bool OnEnemyAppearance::Deside(StateController& c) {
    LivingCharacter* self = c._livingChacracter();
    if (!self || !self->currIsland()) return false;
    Harvestable* enemy = self->currIsland()->GetClosestEnemy(*self);
    if (!enemy) return false;
    c._target = enemy;
    return true;
}
