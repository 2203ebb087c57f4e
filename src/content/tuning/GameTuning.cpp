/*
 * Lays the starting values of a GameTuning over the members' own initialisers.
 */
#include "content/tuning/GameTuning.h"

GameTuning::GameTuning() {
    prices.fighterPrice = 50;
    player.fullValue = 100;
    player.damage = 10;
    player.attackSpeed = 1.0f;
    player.attackRange = 2.5f;
    player.speed = 5.5f;

    // Whatever is not named in a group keeps CharacterTuning's value: a leader still reaches 2
    // units and carries 5 items.
    leader.fullValue = 60;
    leader.damage = 8;
    leader.attackSpeed = 1.2f;
    leader.speed = 4.5f;
    leader.stoppingDistance = 0.5f;

    fighter.fullValue = 30;
    fighter.damage = 5;
    fighter.attackSpeed = 1.2f;
    fighter.speed = 4.5f;
    fighter.stoppingDistance = 0.5f;

    hunter.fullValue = 20;
    hunter.damage = 10;
    hunter.attackRange = 8;
    hunter.arrowFlyingTime = 0.6f;
    hunter.speed = 4;
    hunter.stoppingDistance = 0.5f;
    hunter.bagSize = 10;

    miner.fullValue = 20;
    miner.damage = 2;
    miner.attackRange = 2.5f;
    miner.speed = 4;
    miner.stoppingDistance = 0.5f;
    miner.bagSize = 10;

    // Looping over pointers writes to the members themselves; a list of plain AIStats would only
    // change copies.
    for (AIStats* ai : {&fighterAI, &leaderAI, &hunterAI, &minerAI})
        ai->playerMask = GameLayers::kCharacterMask;
    fighterAI.DistanceFromPlayer = 3;
    leaderAI.DistanceFromPlayer = 3;

    deerStats.mask = LayerMask::Bit(GameLayers::kGround);
    deerStats._respawnTime = 12;
    shipStats.delayAfterInteraction = 3;
    buildingStats._mask = LayerMask::Bit(GameLayers::kGround);
}
