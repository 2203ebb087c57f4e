/*
 * Moves a navigation agent by one offset per call; the direction is not normalised here, so a
 * vector twice as long moves it twice as far.
 */
#include "props/Character.h"

#include "host/nav/NavMeshAgent.h"
#include "host/render/AnimationController.h"
#include "host/scene/GameObject.h"
#include "host/scene/Time.h"

void Character::Start() {
    agent_ = GetComponent<NavMeshAgent>();
    animator_ = GetComponent<AnimationController>();
}

bool Character::Movement(Vector2 direction) {
    if (!agent_) return false;
    direction_ = Vector3{direction.x, 0, direction.y};
    agent_->Move(speed * direction_ * Time::deltaTime());
    return true;
}
