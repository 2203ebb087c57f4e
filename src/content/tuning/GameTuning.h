#pragma once

#include "ai/AIStats.h"
#include "content/tuning/CharacterTuning.h"
#include "economy/MarketPrices.h"
#include "economy/ShipStats.h"
#include "host/math/Math.h"
#include "host/scene/LayerMask.h"
#include "props/TreeStats.h"
#include "world/BuildingStats.h"
#include "world/DeerStats.h"

// Every tuning value of the game, in one place: the assets the logic reads (AIStats per kind,
// DeerStats, BuildingStats, MarketPrices, ShipStats, TreeStats) and the values the templates
// give their objects. A default-made GameTuning holds the classes' own defaults (those of the
// components each value is handed to); the values the game plays with come from the tuning
// file (tuning/game.json, read by TuningLoader), whose README says for each one its unit, its
// range and why it differs from the default here.
//
// The assets are handed out by address (controllers, islands and menus keep pointers to
// them), so a GameTuning must outlive every scene built from it.
class GameTuning {
public:
    // --- Characters (LivingCharacter, its agent and its bag) ------------------------------
    CharacterTuning player;
    // The player's own strokes (LivingPlayer).
    int playerMineDamage = 1;
    int playerDeerDamage = 1;
    float playerMiningDelay = 0.5f;
    CharacterTuning leader;  // the computer islands' leaders (PlayerFighter)
    CharacterTuning fighter;
    CharacterTuning hunter;
    CharacterTuning miner;
    bool charactersMultiTargeted = false;  // Harvestable::multiTargeted of every character

    // --- AI (AIStats per kind) ----------------------------------------------------------
    AIStats fighterAI;
    AIStats leaderAI;
    AIStats hunterAI;
    AIStats minerAI;

    // --- Deer ----------------------------------------------------------------------------
    // The islands' deer settings; its radius is replaced per level from the islands' deer
    // areas (see LevelTemplate).
    DeerStats deerStats;
    // The deer themselves (LivingDeer and its agent).
    int deerValue = 10;
    float deerSpeed = 3.5f;
    float deerPointRadius = 5;
    float deerCastRadius = 0.3f;
    Vector2 deerStoppingTime{4, 8};

    // --- Buildings and trees (placed by the levels: nothing reads these yet) -------------
    BuildingStats buildingStats;
    TreeStats treeStats;

    // --- Economy -------------------------------------------------------------------------
    MarketPrices prices;
    // The ledger's starting rows (GlobalStorage).
    int starterGold = 100;
    int starterMeat = 0;

    // --- Ships ---------------------------------------------------------------------------
    ShipStats shipStats;

    // --- Camera and joystick (CamController, Inputer) --------------------------------------
    Vector3 cameraOffset{0, 0, 0};
    Vector3 cameraFollowEuler{0, 0, 0};
    Vector2 cameraDistance{11, 16};
    Vector3 cameraOnShipOffset{0, 0, 0};
    float cameraOnShipDistance = 0;
    Vector3 cameraBattleOffset{0, 0, 0};
    float joystickMaxMagnitude = 10;  // reference pixels, scaled by the canvas scaler

    // --- Pools (ObjectPooler: copies made at load) -----------------------------------------
    int fighterPoolSize = 0;
    int leaderPoolSize = 0;
    int hunterPoolSize = 0;
    int minerPoolSize = 0;
    int deerPoolSize = 0;
    int arrowPoolSize = 0;
    int bloodPoolSize = 0;     // per team
    int feedbackPoolSize = 0;  // per feedback kind
};
