#pragma once

#include "host/math/Math.h"
#include "host/scene/Behaviour.h"

class AnimationController;
class NavMeshAgent;
class Transform;

// The props' simple agent mover: steered by a direction each frame, kept on the mesh by
// its navigation agent. (Not the island characters.)
class Character : public Behaviour {
public:
    float speed = 5;                         // units per second at full stick
    Transform* interSectionPoint = nullptr;  // where others reach it

    // Fetched on the first frame; none when the object has none.
    NavMeshAgent* _agent() const { return agent_; }
    AnimationController* _animator() const { return animator_; }
    // The last direction moved along, flat: (x, 0, y) of Movement's argument.
    Vector3 _direction() const { return direction_; }

    // Moves the agent by speed x (direction.x, 0, direction.y) x this frame's time. False
    // when there is no agent (or it has not been fetched yet).
    bool Movement(Vector2 direction);

protected:
    void Start() override;

private:
    NavMeshAgent* agent_ = nullptr;
    AnimationController* animator_ = nullptr;
    Vector3 direction_{0, 0, 0};
};
