/*
 * Carries the load over many calls: the first one picks a depot and starts the walk, the later
 * ones only measure the distance until the character may unload. The controller's target is what
 * remembers the depot between calls.
 */
#include "ai/behaviours/HunterFromTarget.h"

#include "ai/AIStats.h"
#include "ai/StateController.h"
#include "entities/LivingCharacter.h"
#include "host/nav/NavMeshAgent.h"
#include "host/scene/GameObject.h"
#include "world/Island.h"

void HunterFromTarget::Act(StateController& c) {
    LivingCharacter* self = c._livingChacracter();
    if (!self) return;
    NavMeshAgent* agent = c._agent();
    if (!c._target || c._target->destroyed()) {
        Harvestable* depot =
            self->currIsland() ? self->currIsland()->GetClosestStorage(*self) : nullptr;
        if (!depot) {
            c.DelayState(c.stats->delayTimestep);
            return;
        }
        c._target = depot;
        depot->Target(true);
        // The destination is set once per depot: depots do not move.
        if (const std::optional<Vector3> spot = c.IntersectionSpot(*depot)) {
            if (agent) agent->isStopped = false;
            self->DestinationMovement(*spot);
        }
    }
    const std::optional<Vector3> spot = c.IntersectionSpot(*c._target);
    if (!spot) return;
    if (Math::SqrMagnitude(*spot - c.transform().position()) <= self->intersectionRange) {
        if (agent) agent->isStopped = true;
        // Only a Put that returns true brings the pause; after a refusal the next call tries again
        // with the same depot.
        if (self->Put(c._target)) c.DelayState(c.stats->delayTimestep);
    }
}
