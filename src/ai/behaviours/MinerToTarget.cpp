/*
 * Leads the miner to its mine over many calls, with the controller's target remembering the mine,
 * and hands over to MultiInterSection on arrival.
 */
#include "ai/behaviours/MinerToTarget.h"

#include "ai/AIStats.h"
#include "ai/StateController.h"
#include "entities/LivingCharacter.h"
#include "host/nav/NavMeshAgent.h"
#include "host/scene/GameObject.h"
#include "world/Island.h"

void MinerToTarget::Act(StateController& c) {
    LivingCharacter* self = c._livingChacracter();
    // While harvesting, the target, the destination and the agent are all left as they are.
    if (!self || self->harvesting()) return;
    NavMeshAgent* agent = c._agent();
    if (!c._target || c._target->destroyed()) {
        Harvestable* mine =
            self->currIsland() ? self->currIsland()->GetClosestMine(*self) : nullptr;
        if (!mine) {
            c.DelayState(c.stats->delayTimestep);
            return;
        }
        c._target = mine;
        mine->Target(true);
        // The destination is set once per mine: mines do not move.
        if (const std::optional<Vector3> spot = c.IntersectionSpot(*mine)) {
            if (agent) agent->isStopped = false;
            self->DestinationMovement(*spot);
        }
    }
    const std::optional<Vector3> spot = c.IntersectionSpot(*c._target);
    if (!spot) return;
    // Measured to the interaction spot, not to the mine itself, and squared: an attackRange of 4
    // starts the strokes 2 units away.
    if (Math::SqrMagnitude(*spot - c.transform().position()) <= self->attackRange) {
        if (agent) agent->isStopped = true;
        self->MultiInterSection(c._target);
    }
}
