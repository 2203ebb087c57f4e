#include "economy/Ship.h"

#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "presentation/Triggerer.h"

void Ship::ChangeTeam(TeamType newTeam) {
    team = newTeam;
    if (_triggerer) _triggerer->ChangeTeam(newTeam);
}

void Ship::Sink() { scene().Destroy(gameObject(), kSinkTime); }
