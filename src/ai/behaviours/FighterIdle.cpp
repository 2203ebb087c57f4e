/*
 * Keeps a character near its leader: find one, drop it for another while it jumps or once it is
 * destroyed, then stop or walk by the distance left. Search is the single place that sets the
 * target, and it empties it when nobody is found.
 */
#include "ai/behaviours/FighterIdle.h"

#include "ai/AIStats.h"
#include "ai/StateController.h"
#include "entities/LivingCharacter.h"
#include "host/nav/NavMeshAgent.h"
#include "host/scene/GameObject.h"
#include "world/Island.h"

namespace {
// The nearest leader of the character's side on its island; leaders are not marked.
void Search(StateController& c, LivingCharacter& self) {
    c._target = self.currIsland() ? self.currIsland()->GetPlayer(self) : nullptr;
}
}  // namespace

void FighterIdle::Act(StateController& c) {
    LivingCharacter* self = c._livingChacracter();
    if (!self) return;
    NavMeshAgent* agent = c._agent();
    if (!c._target || c._target->destroyed()) {
        Search(c, *self);
        if (!c._target) {
            // The pause comes only with an enabled agent on the mesh; otherwise the search is
            // repeated on the next call.
            if (agent && agent->enabled() && agent->isOnNavMesh()) {
                agent->isStopped = true;
                c.DelayState(c.stats->delayTimestep);
            }
            return;
        }
    }
    if (self->currValue() == 0 || !agent || !agent->enabled()) return;

    auto* leader = dynamic_cast<LivingCharacter*>(c._target.get());
    // A target that is not a LivingCharacter gives a null leader and is simply followed.
    if (leader && (leader->_jumpState != JumpingState::None || leader->destroyed())) {
        Search(c, *self);
        if (!c._target) {
            agent->isStopped = true;
            c.DelayState(c.stats->delayTimestep);
            return;
        }
    }

    const Vector3 to = c._target->transform().position();
    if (Math::SqrMagnitude(to - c.transform().position()) <= c._distanceFromPlayer()) {
        agent->isStopped = true;
    } else {
        // Undoes an earlier stop, so that the character sets off again once the leader has moved
        // away.
        agent->isStopped = false;
        self->DestinationMovement(to);
    }
}
