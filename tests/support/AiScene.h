#pragma once

#include <string>

#include "ai/AIGraphs.h"
#include "ai/AIStats.h"
#include "ai/StateGraph.h"
#include "host/math/Math.h"
#include "support/IslandScene.h"

class LivingCharacter;
class LivingDeer;
class StateController;

// The islands of IslandScene (a walkers' mesh over island 0, walking deer and characters
// with bodies), staffed and made ready for AI characters: every pooled character gets a
// StateController wired to its resets, an interaction spot one unit up and an agent that
// stops kStoppingDistance short; every mine and depot an interaction spot in front. The game's
// graphs and one AIStats (its defaults, the refill search on kCharacterLayer) are shared by every
// controller the scene hands out.
class AiScene {
public:
    static constexpr float kDt = IslandScene::kDt;
    static constexpr int kCharacterLayer = IslandScene::kCharacterLayer;
    static constexpr float kStoppingDistance = 0.5f;  // every AI character's agent
    static constexpr float kDeerRespawn = 2;          // seconds

    explicit AiScene(IslandSceneOptions options = Defaults());

    static IslandSceneOptions Defaults();

    void Step(int frames = 1) { world.Step(frames); }
    // Whole frames until `seconds` of scene time have passed.
    void RunSeconds(float seconds);
    // Frames (at most `seconds` worth) until `done` holds; false when it never did.
    template <class F>
    bool RunUntil(F done, float seconds) {
        const int frames = static_cast<int>(seconds / kDt) + 1;
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    // A character from `pool` on island `on` (see IslandScene::Spawn) whose controller runs
    // `graph` (none: no state) with `stats`.
    StateController& SpawnAI(const std::string& pool, int on, Vector3 localPosition,
                             StateGraph* graph);
    // One deer placed by island `on` (at random around its centre) with `value`; none when
    // the placement found no ground. Deer given back are replaced after kDeerRespawn.
    LivingDeer* PlaceDeer(int on, int value = 10);
    // The controller, spot and stopping distance every AI character has; idempotent.
    StateController& Dress(LivingCharacter& c);

    // Declared before the world: controllers point into them until the scene goes.
    AIStats stats;
    StateGraph hunterGraph = AIGraphs::Hunter();
    StateGraph minerGraph = AIGraphs::Miner();
    StateGraph fighterGraph = AIGraphs::Fighter();
    IslandScene world;
};
