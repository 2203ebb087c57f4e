/*
 * Stalks a deer call by call, choosing between a shot and a further walk from the positions of the
 * moment.
 */
#include "ai/behaviours/HunterToTarget.h"

#include "ai/AIStats.h"
#include "ai/StateController.h"
#include "entities/LivingCharacter.h"
#include "host/nav/NavMeshAgent.h"
#include "host/scene/GameObject.h"
#include "world/Island.h"

void HunterToTarget::Act(StateController& c) {
    LivingCharacter* self = c._livingChacracter();
    if (!self) return;
    if (!c._target || c._target->destroyed()) {
        Harvestable* deer =
            self->currIsland() ? self->currIsland()->GetClosestDeer(*self) : nullptr;
        if (!deer) {
            c.DelayState(c.stats->delayTimestep);
            return;
        }
        c._target = deer;
        deer->Target(true);
    }
    NavMeshAgent* agent = c._agent();
    const float d =
        Math::SqrMagnitude(c._target->transform().position() - c.transform().position());
    // The range is squared like the distance: an attackRange of 25 shoots from 5 units away.
    if (d <= self->attackRange) {
        if (agent) agent->isStopped = true;
        if (self->Shoot(c._target)) c.DelayState(c.stats->delayStun);
        return;
    }
    // Asked for on every call, unlike a depot's or a mine's spot, so the walk follows a deer that
    // has moved.
    const std::optional<Vector3> spot = c.IntersectionSpot(*c._target);
    if (!spot) return;
    if (agent) agent->isStopped = false;
    self->DestinationMovement(*spot);
}
