/*
 * Builds one level through the IslandGenerator on the same object. Initialize first checks all it
 * needs, registers the level with the Generator, then runs staff, creatures, players and pointers
 * in that order, and sets created_ last so that it stands for a finished build.
 */
#include "flow/Level.h"

#include "flow/GameManager.h"
#include "flow/Generator.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "world/IslandGenerator.h"

void Level::Awake() {
    if (initInStart) Initialize(false, {});
}

void Level::Initialize(bool load, const std::vector<int>& _counts) {
    // Keeps a level that built itself in Awake from being populated a second time when the
    // Generator calls Initialize.
    if (created_) return;
    _generator = GetComponent<IslandGenerator>();
    if (!_generator) {
        Log::Error("Level '" + name() +
                   "': no IslandGenerator on the level's object; the level cannot be built");
        return;
    }
    GameManager* gm = GameManager::instance();
    if (!gm || !gm->_generator) {
        Log::Error("Level '" + name() +
                   "': no GameManager with a Generator in the scene to hand the level to");
        return;
    }
    // The controller must reach the level even when the level built itself.
    gm->_generator->GiveLevel(*this);
    _generator->GetStaff(load);
    _generator->LoadCreatures(load);
    _player = _generator->SpawnPlayers(load, _counts);
    const auto& islands = _generator->islands();
    // front() on an empty list is undefined, so a level without islands passes null.
    _generator->ShowPointers(islands.empty() ? nullptr : islands.front());
    created_ = true;
}

void Level::SaveLevel() {
    // Null until Initialize has found the component; saving before that writes nothing.
    if (_generator) _generator->Save();
}
