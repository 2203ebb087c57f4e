#include "economy/Ship.h"

#include "presentation/Triggerer.h"

void Ship::ChangeTeam(TeamType newTeam) {
    team = newTeam;
    if (_triggerer) _triggerer->ChangeTeam(newTeam);
}
