/*
 * Hands whatever Eat returns to PopulateHunger, which ties the character's meal to the
 * controller's hunger. Without a character nothing happens, not even the delay.
 */
#include "ai/behaviours/EatingAction.h"

#include "ai/AIStats.h"
#include "ai/StateController.h"
#include "entities/LivingCharacter.h"
#include "host/nav/NavMeshAgent.h"

void EatingAction::Act(StateController& c) {
    LivingCharacter* self = c._livingChacracter();
    if (!self) return;
    NavMeshAgent* agent = c._agent();
    if (agent && agent->enabled() && !agent->isStopped) agent->isStopped = true;
    c.PopulateHunger(self->Eat());
    c.DelayState(c.stats->eatingTimeStep);
}
