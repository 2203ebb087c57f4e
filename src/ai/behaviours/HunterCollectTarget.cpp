/*
 * Renews the destination on every call and measures the distance afterwards.
 */
#include "ai/behaviours/HunterCollectTarget.h"

#include "ai/StateController.h"
#include "entities/LivingCharacter.h"
#include "host/nav/NavMeshAgent.h"
#include "host/scene/GameObject.h"

void HunterCollectTarget::Act(StateController& c) {
    LivingCharacter* self = c._livingChacracter();
    if (!self || !c._target || c._target->destroyed()) return;
    NavMeshAgent* agent = c._agent();
    // Resumes an agent that an earlier action left stopped.
    if (agent && agent->isStopped) agent->isStopped = false;
    const Vector3 at = c._target->transform().position();
    self->DestinationMovement(at);
    if (Math::SqrMagnitude(at - c.transform().position()) <= c._stoppingDistance()) {
        // Stopping comes after the new destination, so on arrival the stop is the last order the
        // agent gets.
        if (agent) agent->isStopped = true;
        self->CollectMeat(c._target);
    }
}
