/*
 * One step of a fight: make sure of a target, then strike or walk, judged afresh from the target's
 * current position on every call.
 */
#include "ai/behaviours/FighterFighting.h"

#include "ai/AIStats.h"
#include "ai/StateController.h"
#include "core/Callback.h"
#include "entities/LivingCharacter.h"
#include "host/nav/NavMeshAgent.h"
#include "host/scene/GameObject.h"
#include "world/Island.h"

void FighterFighting::Act(StateController& c) {
    LivingCharacter* self = c._livingChacracter();
    if (!self) return;
    if (!c._target || c._target->destroyed()) {
        c._target = self->currIsland() ? self->currIsland()->GetClosestEnemy(*self) : nullptr;
        if (!c._target) {
            c.DelayState(c.stats->delayTimestep);
            return;
        }
        c._target->Target(true);
    }
    NavMeshAgent* agent = c._agent();
    // Walking and striking both need an enabled agent; without one the step ends after choosing a
    // target.
    const bool canWalk = agent && agent->enabled();
    const Vector3 to = c._target->transform().position();
    // The squared distance is compared with attackRange as it stands, so a value of 9 reaches 3
    // units.
    if (Math::SqrMagnitude(to - c.transform().position()) <= self->attackRange) {
        if (canWalk) {
            agent->isStopped = true;
            self->Attack(c._target, Callback{});
        }
    } else if (canWalk) {
        agent->isStopped = false;
        self->DestinationMovement(to);
    }
}
