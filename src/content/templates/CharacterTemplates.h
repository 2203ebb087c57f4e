#pragma once

#include <string>

#include "core/LivingType.h"
#include "host/scene/Template.h"

class GameContent;

// The templates of the five character pools. Every character has its LivingCharacter (a
// LivingPlayer for "Player") with the tuning of its kind, an animation controller declaring
// every parameter the characters set, a walkers' navigation agent, a body on the character
// layers (13 for fighters and workers, 14 for leaders) that trigger zones and the player's
// reach find, a body renderer, a bag, and children "Head" (health-bar anchor), "Spot" (where
// others interact with it and arrows aim) and "Bow" (where its arrows start). The computer's
// kinds also carry a StateController on their graph's start state, wired to their resets, and
// a hidden hunger bar over the head. Copies are made hidden and wake when first handed out,
// standing on their island (the pools are filled before a level and its meshes exist).
//
// The templates read `content` when they build (a copy made later sees later tuning); it must
// outlive the scene.
class CharacterTemplates {
public:
    static inline const std::string kPlayer = "Player";
    static inline const std::string kLeader = "PlayerFighter";
    static inline const std::string kFighter = "Fighter";
    static inline const std::string kHunter = "Hunter";
    static inline const std::string kMiner = "Miner";

    // The template of the pool for `type`, named after the pool.
    static Template For(LivingType type, GameContent& content);
    static const std::string& PoolName(LivingType type);
};
