#pragma once

#include "core/TeamType.h"
#include "host/math/Math.h"
#include "host/scene/Behaviour.h"

class Ship;
class SphereCollider;

// Keeps a ship's boarding zone (the trigger the sail menu opens from) where the player can
// walk into it, and out of every sailing hull's way. A ship offers the landing whenever its
// body touches any trigger volume, so a zone reaching out to sea would offer it far from any
// shore. So the zone is on only for ships of `playerTeam` lying still: a ball from the ship
// to `onShore` units past the nearest walkable ground, fitted again wherever the ship comes
// to rest. While the ship sails, and on ships the player cannot board, it is off.
//
// Sits on the zone's object, a child of the ship, beside its SphereCollider.
class BoardingZone : public Behaviour {
public:
    Ship* _ship = nullptr;
    SphereCollider* _zone = nullptr;
    TeamType playerTeam = TeamType::Blue;  // the sail menu's team
    float onShore = 3;                     // units the zone reaches past the ground's edge
    float reach = 20;                      // units searched round the ship for ground

protected:
    void Update() override;

private:
    void Fit(Vector3 shipPosition);

    Vector3 fittedFor_{0, 0, 0};  // the ship's position at the last fit
    bool fitted_ = false;         // fitted at least once since the level began
    bool reported_ = false;
};
