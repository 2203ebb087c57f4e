#pragma once

#include "ai/AIStats.h"
#include "content/scene/GameLayers.h"
#include "content/tuning/CharacterTuning.h"
#include "economy/MarketPrices.h"
#include "economy/ShipStats.h"
#include "host/math/Math.h"
#include "host/scene/LayerMask.h"
#include "world/BuildingStats.h"
#include "world/DeerStats.h"

// Every tuning value of the game, in one place: the assets the logic reads (AIStats per kind,
// DeerStats, BuildingStats, MarketPrices, ShipStats) and the values the templates give their
// objects. A default-made GameTuning holds the values the game plays with; each one that
// differs from its class's constructor default says why. Tests and the batch simulator
// change copies of it.
//
// The assets are handed out by address (controllers, islands and menus keep pointers to
// them), so a GameTuning must outlive every scene built from it.
class GameTuning {
public:
    GameTuning();

    // --- Characters -------------------------------------------------------------------
    // The player (constructor defaults: health 10, damage 10, 1.5 s strokes, reach 2,
    // agent speed 3.5).
    // - health 100: it fights whole islands' worth of guards; with 10 one blow would end
    //   the game.
    // - strokes every 1.0 s, reach 2.5, speed 5.5: the one character a person steers
    //   should feel quicker than the crowd; 2.5 reaches a mine from the edge of its
    //   footprint (a mine of radius 1 plus the walkers' 0.5 clearance leaves 1.5 to its
    //   centre, plus the mine's own collider).
    CharacterTuning player;
    // Its own strokes (constructor defaults 1, 1 and 0.5 s):
    // - mineDamage 2: two gold a second keeps a fighter (50 gold) about 25 seconds of
    //   mining away, so buying an army is part of play rather than a wait.
    // - deerDamage 5: a deer of 10 falls in two blows; ten blows made hunting a chore.
    // - _miningDelay 0.3 s: the yield follows the swing of a 1 s stroke.
    int playerMineDamage = 2;
    int playerDeerDamage = 5;
    float playerMiningDelay = 0.3f;

    // The computer islands' leaders (PlayerFighter): health 60, blows of 8 every 1.2 s.
    // An island falls when its last defender goes, and the leader is the last one its
    // fighters leave: it should outlast a few of them.
    CharacterTuning leader;
    // Fighters: health 30, blows of 5 every 1.2 s, speed 4.5. With the defaults (10 and
    // 10) every blow killed, and a battle was over before it could be seen.
    CharacterTuning fighter;
    // Hunters: bows with a reach of 8 and arrows of 0.6 s (the default 1.5 s flight
    // crossed 2 units); damage 10 kills a 10-health deer with one arrow; a bag of 10 holds
    // one deer's meat (the default 5 threw half of it away). Health 20: workers are not
    // fighters, but they should not fall to one blow either.
    CharacterTuning hunter;
    // Miners: a pick stroke yields `damage` gold, so damage 2 (10 filled a bag of 5 in one
    // stroke); a bag of 10 is five strokes; reach 2.5 lets several miners share a mine's
    // spot. Health 20.
    CharacterTuning miner;
    // The computer's characters stop 0.5 units short of where they walk (agent default 0):
    // guards walking to one leader and workers to one mine's spot would otherwise shove each
    // other round that point for ever.
    // Everyone attacks everyone: characters take several pursuers (a guard's mark must not
    // keep the player from striking the same enemy), deer take one hunter each.
    bool charactersMultiTargeted = true;

    // --- AI (AIStats per kind) ----------------------------------------------------------
    // The constructor defaults are kept for hunger (100, 30 %, 20 per meat, 1 per second:
    // a character eats three meat about every 70 s) and for the pauses. What differs:
    // - playerMask: the character layers (the default empty mask finds no teammate to show
    //   a Blue refill coming from).
    // - fighters' and leaders' DistanceFromPlayer 3: a guard that keeps 2.5 units off its
    //   leader stands inside the leader's own crowd of guards and pushes it around.
    AIStats fighterAI;
    AIStats leaderAI;
    AIStats hunterAI;
    AIStats minerAI;

    // --- Deer ----------------------------------------------------------------------------
    // The islands' deer settings (shared by a level's islands):
    // - mask: the "Ground" layer only. The default (everything) lets the downward cast stop
    //   on a depot's zone or a deer's body, which places nothing.
    // - _respawnTime 12 s (default 15): hunters stand idle less between herds.
    // - radius: set per level from its islands' deer areas (see LevelTemplate).
    DeerStats deerStats;
    // The deer themselves: health and meat 10 (a deer's value is both), walking at 2 units
    // a second (the default agent speed 3.5 outran the hunters), way points within 5 units
    // on the "Ground" only.
    int deerValue = 10;
    float deerSpeed = 2;
    float deerPointRadius = 5;
    float deerCastRadius = 0.3f;
    Vector2 deerStoppingTime{4, 8};

    // --- Buildings -----------------------------------------------------------------------
    // Not read by the game (buildings are placed by the levels); the mask is narrowed to the
    // ground like the deer's, in case placement by cast comes back.
    BuildingStats buildingStats;

    // --- Economy -------------------------------------------------------------------------
    // Prices: fighter 50 (default 40): at 40 the army for a first island was bought in three
    // minutes and whole levels fell in under five; the workers keep the default 25.
    MarketPrices prices;
    // The ledger's starting rows. starterGold 100 (the default) buys two fighters at once.
    // starterMeat 30 (default 0): every computer character gets hungry about 70 s in and the
    // first deliveries come in at about the same time; without a stock the first meal round
    // found an empty ledger.
    int starterGold = 100;
    int starterMeat = 30;

    // --- Ships ---------------------------------------------------------------------------
    // The constructor defaults are kept (1 s jumps of height 3, a 6 x 2 crew grid, the sail
    // button locked for 5 s, 10 units a second at sea), except delayAfterInteraction 3 s:
    // after a landing the button stays locked while the crew is still in the air, and five
    // seconds of a dead button on a beach read as a fault.
    ShipStats shipStats;

    // --- Camera and joystick ---------------------------------------------------------------
    // The rig: from the player up and back at about 50 degrees; at sea behind and above the
    // ship; for battles high over the character. The rig's first-frame rotation is the follow
    // angle, so the camera is made turned that way.
    Vector3 cameraOffset{0, 1, -0.85f};
    Vector3 cameraFollowEuler{50, 0, 0};
    Vector2 cameraDistance{14, 19};  // default (11, 16): the islands are wider than a phone screen
    Vector3 cameraOnShipOffset{0, -0.55f, 0};
    float cameraOnShipDistance = 18;
    Vector3 cameraBattleOffset{0, 16, -14};
    // Knob reach in reference pixels (default 10, scaled by the canvas scaler): 10 pixels is
    // too short a throw for a thumb.
    float joystickMaxMagnitude = 60;

    // --- Pools -----------------------------------------------------------------------------
    // Made at load so that a level's first population draws no fresh copies: up to four
    // islands of 15 fighters, their workers and 18 deer each.
    int fighterPoolSize = 48;
    int leaderPoolSize = 4;
    int hunterPoolSize = 40;
    int minerPoolSize = 28;
    int deerPoolSize = 48;
    int arrowPoolSize = 16;
    int bloodPoolSize = 4;     // per team
    int feedbackPoolSize = 8;  // per feedback kind
};
