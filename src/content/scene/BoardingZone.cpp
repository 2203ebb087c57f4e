/*
 * Switches a ship's trigger on and off and places it. Update decides whether the zone applies and
 * whether the ship has moved far enough from `fittedFor_`; Fit then centres the ball between ship
 * and ground. The ground is therefore searched for only after a move, not on every update.
 */
#include "content/scene/BoardingZone.h"

#include <optional>

#include "economy/Ship.h"
#include "host/nav/NavMesh.h"
#include "host/physics/SphereCollider.h"
#include "host/scene/GameObject.h"
#include "host/services/Log.h"

namespace {
constexpr float kMovedSqr = 0.25f;  // a ship this far (squared units) from its last fit is refitted
}

void BoardingZone::Update() {
    if (!_ship || !_zone) return;
    const bool boardable = _ship->team == playerTeam && !_ship->controlled();
    if (!boardable) {
        if (_zone->enabled()) _zone->SetEnabled(false);
        return;
    }
    const Vector3 at = _ship->transform().position();
    // `fittedFor_` starts at the origin, so without `fitted_` a ship lying there would not get its
    // first fit.
    if (!fitted_ || Math::SqrMagnitude(at - fittedFor_) > kMovedSqr) Fit(at);
    if (!_zone->enabled()) _zone->SetEnabled(true);
}

void BoardingZone::Fit(Vector3 ship) {
    fittedFor_ = ship;
    fitted_ = true;
    const std::optional<Vector3> ground = NavMesh::SamplePosition(ship, reach);
    if (!ground) {
        if (!reported_) {
            reported_ = true;
            Log::Warning("BoardingZone of '" + _ship->name() + "': no walkable ground within " +
                         std::to_string(reach) +
                         " units of the ship; nobody can walk up to board it");
        }
        transform().SetPosition(ship);
        _zone->radius = onShore;
        return;
    }
    reported_ = false;
    transform().SetPosition((ship + *ground) * 0.5f);
    // Ground 8 units off gives a centre 4 units away and, with `onShore` at 3, a radius of 7.
    _zone->radius = Math::Magnitude(*ground - ship) * 0.5f + onShore;
}
