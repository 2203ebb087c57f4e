/*
 * Enter and exit are each tested against the state at that moment, so they need not pair up if the
 * team or jump state changes in between.
 */
#include "presentation/Triggerer.h"

#include "entities/LivingPlayer.h"
#include "host/physics/Collider.h"
#include "host/scene/GameObject.h"

bool Triggerer::Counts(const Collider& other) const {
    const auto* player = other.gameObject().GetComponent<LivingPlayer>();
    return player && player->team == team && player->_jumpState == JumpingState::None;
}

void Triggerer::OnTriggerEnter(Collider& other) {
    if (Counts(other)) onTriggerEnter();
}

void Triggerer::OnTriggerExit(Collider& other) {
    if (Counts(other)) onTriggerExit();
}
