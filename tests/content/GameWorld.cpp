/*
 * Builds a whole game scene for a test and drives it at a fixed frame time. The constructor swaps
 * the process-wide store, haptics, analytics and log for its own, then loads and edits the
 * content; Load builds the scene from that content and fills `parts`, which the lookups read. The
 * destructor puts the former services back.
 */
#include "content/GameWorld.h"

#include <gtest/gtest.h>

#include <cmath>

#include "content/LevelFolder.h"
#include "content/scene/GameSceneBuilder.h"
#include "entities/LivingCharacter.h"
#include "entities/LivingPlayer.h"
#include "flow/Generator.h"
#include "flow/Level.h"
#include "host/services/Random.h"
#include "host/services/Store.h"
#include "world/IslandGenerator.h"

GameWorld::GameWorld(const std::function<void(GameContent&)>& edit)
    : oldStore_(Store::Install(&memoryStore)),
      oldHaptics_(Haptics::Install(&haptics)),
      oldAnalytics_(Analytics::Install(&analytics)),
      oldLog_(Log::SetSink(&log)) {
    content.LoadLevels(LevelFolder());
    log.entries.clear();  // the loader's design notes (islands without ships) are not the scene's
    if (edit) edit(content);
    scene.MakeCurrent();
    systems.Install(scene);
    // A fixed seed, so that runs draw the same random sequence.
    Random::InitState(1);
}

void GameWorld::AllAwake(GameContent& c) {
    for (LevelData& l : c.levels) {
        l.enableDistance = 1e5f;
        l.disableDistance = 2e5f;
    }
}

void GameWorld::AllAwakeThreeIslands(GameContent& c) {
    ASSERT_GE(c.levels.size(), 2u);
    c.levels.resize(2);
    // After the resize both remaining entries are level 2, so moving on from the first plays it
    // again.
    c.levels[0] = c.levels[1];
    AllAwake(c);
}

GameWorld::~GameWorld() {
    // Runs before the members are destroyed, so no global is left pointing at one of them.
    Store::Install(oldStore_);
    Haptics::Install(oldHaptics_);
    Analytics::Install(oldAnalytics_);
    Log::SetSink(oldLog_);
}

// `oldStore_` is left alone: the destructor still restores the store from before this world.
void GameWorld::UseStore(KeyValueStore& store) { Store::Install(&store); }

void GameWorld::Load() {
    scene.MakeCurrent();
    scene.Load(GameSceneBuilder::Builder(content, &parts));
}

void GameWorld::Step(int frames) {
    for (int i = 0; i < frames; ++i) scene.Step(kDt);
}

// Rounded, so a quotient just under a whole number loses no frame: 0.5 s is 30 steps.
void GameWorld::RunSeconds(float seconds) { Step(static_cast<int>(std::lround(seconds / kDt))); }

bool GameWorld::RunUntil(const std::function<bool()>& done, float seconds) {
    const int frames = static_cast<int>(seconds / kDt);
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        Step();
    }
    // The loop tests before each step, so the last frame's result is still unchecked here.
    return done();
}

Level* GameWorld::level() const { return parts.generator ? parts.generator->level() : nullptr; }

IslandGenerator* GameWorld::archipelago() const {
    Level* l = level();
    return l ? l->_generator : nullptr;
}

const std::vector<Island*>& GameWorld::islands() const {
    // Static, so the returned reference outlives the call.
    static const std::vector<Island*> none;
    IslandGenerator* a = archipelago();
    return a ? a->islands() : none;
}

LivingPlayer* GameWorld::player() const {
    Level* l = level();
    return l ? l->_player : nullptr;
}

int GameWorld::CountActive(LivingType type, TeamType team) const {
    int n = 0;
    for (LivingCharacter* c : scene.FindObjectsOfType<LivingCharacter>())
        if (c->_type == type && c->team == team && !c->destroyed()) ++n;
    return n;
}

std::string GameWorld::Errors() const {
    std::string out;
    for (const auto& e : log.entries)
        if (e.level == LogSink::Level::Error) out += e.text + "\n";
    return out;
}
