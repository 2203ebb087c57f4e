#pragma once

#include "core/JumpingState.h"
#include "core/LivingType.h"
#include "entities/LivingEntity.h"

class Island;
class Renderer;

// A team member that walks the islands: the player, the computer islands' leaders,
// fighters, hunters and miners. Its value is its health. It lists itself on the island it
// is handed out on.
class LivingCharacter : public LivingEntity {
public:
    LivingType _type = LivingType::Player;  // set per template
    Transform* _headPoint = nullptr;        // anchor of the health bar
    Renderer* _renderer = nullptr;          // the body whose material shows the team; optional
    // Boarding state; written by boarding and landing only.
    JumpingState _jumpState = JumpingState::None;

    // The island in whose lists it stands; none while boarding or on a ship.
    Island* currIsland() const { return currIsland_; }
    // A pick-stroke loop is running.
    bool harvesting() const { return harvesting_; }

    // The entity's hand-out, then joins the island it stands on (OverRidedAwake); leaders
    // get a health bar; the stroke flags are reset.
    void SpawnPoolObject() override;
    // Resets the stroke flags, then the entity's switch.
    void EnableEntity(bool _enable) override;
    // Takes the team and wears its body material.
    void ChangeTeam(TeamType team) override;

    // Joins the nearest island among its parents: takes its team and lists itself there
    // (which may hand the island over). Nothing without an island.
    void OverRidedAwake();

protected:
    Island* currIsland_ = nullptr;
    bool canAttack = true;    // false while a blow or shot cools down
    bool collecting = false;  // a meat pick-up is under way
    bool harvesting_ = false;
};
