#include "economy/Ship.h"

#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "presentation/Triggerer.h"

void Ship::ChangeTeam(TeamType newTeam) {
    team = newTeam;
    if (_triggerer) _triggerer->ChangeTeam(newTeam);
}

void Ship::Sink() { scene().Destroy(gameObject(), kSinkTime); }

void Ship::Movement(Vector3 direction) {
    if (direction == Vector3{0, 0, 0}) {
        _direction = Vector3{0, 0, 0};
        return;
    }
    const float angle = Math::SignedAngle(Math::forward, direction, Math::up);
    _direction = Math::Normalized(Math::AngleAxis(angle, Math::up) * transform().forward());
}
