#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/LivingType.h"
#include "core/TeamType.h"
#include "engine/nav/DetourNavigationWorld.h"
#include "engine/physics/BulletPhysicsWorld.h"
#include "host/math/Math.h"
#include "host/scene/Scene.h"
#include "host/scene/Template.h"
#include "host/services/Haptics.h"
#include "host/services/Log.h"
#include "host/services/MemoryStore.h"
#include "host/tween/TweenManager.h"
#include "support/CharacterKit.h"
#include "world/BuildingStats.h"
#include "world/DeerStats.h"

class Building;
class Column;
class Flag;
class GameManager;
class GlobalStorage;
class Island;
class LimitlessHarvester;
class LivingCharacter;
class LivingDeer;
class LivingEntity;
class Market;
class ObjectPooler;
class PalletManger;
class ParticlePooler;
class Ship;
class Storage;
class UIManager;

struct IslandSceneOptions {
    int islands = 2;       // island i stands at (100 i, 0, 0) with team i
    bool navMesh = false;  // a walkers' mesh over island 0's ground
    int deerPool = 4;      // deer made ahead in the pool "Deer"
    // Deer that walk: each carries a NavMeshAgent and a child "Intersection" as its
    // intersectionPoint (pair it with navMesh; without a mesh their agents complain).
    bool walkingDeer = false;
    // Characters that walk: each carries a NavMeshAgent (pair it with navMesh).
    bool walkingCharacters = false;
    // Bodies for the player's search: a collider on every character (layer 13), mine (11)
    // and deer (10), on those layers.
    bool bodies = false;
    // Further pools, two objects each, made after the scene's own (a test's own classes).
    std::vector<std::pair<std::string, Template>> extraPools;
};

// What one island of the scene is made of, in hierarchy order.
struct IslandParts {
    Island* island = nullptr;
    Market* market = nullptr;
    Storage* meatDepot = nullptr;  // two coin stacks each
    Storage* goldDepot = nullptr;
    std::vector<LimitlessHarvester*> mines;  // two
    Column* column = nullptr;
    std::vector<Flag*> flags;  // two
    Ship* ship = nullptr;
    Building* building = nullptr;  // wobbles its child "Roof"
    Transform* ground = nullptr;   // 40 x 40, top at y = 0, on the "Ground" layer
};

// A small archipelago on the real engine: Bullet, Detour and tweens installed, a memory
// store, recording haptics and log. Each island carries ground, a market, a meat and a gold
// depot, two gold mines, a column, two flags, a ship and a building, and holders for its
// deer, fighters and workers. The object pooler has the pools "Deer", "Player",
// "PlayerFighter", "Fighter", "Hunter", "Miner", "Entity" (a plain LivingEntity with an
// agent) and "Arrow", plus the blood pools; the palette, feedback pools, ledger, the haptics player
// and a game controller (which starts no game) are in place. Nothing is staffed and no frame has
// run.
class IslandScene {
public:
    explicit IslandScene(IslandSceneOptions options = {});
    ~IslandScene();
    IslandScene(const IslandScene&) = delete;
    IslandScene& operator=(const IslandScene&) = delete;

    static constexpr float kDt = 1.0f / 60.0f;
    static constexpr int kGroundLayer = 8;
    // The layers the player tells things apart by.
    static constexpr int kDeerLayer = 10;
    static constexpr int kMineLayer = 11;
    static constexpr int kCharacterLayer = 13;

    void Step(int frames = 1);
    // Every island staffed in order: a new game (-1) or resumed (its own position).
    void StaffAll(bool resumed = false);
    // A character from `pool` handed out on island `on` at a local position, under its
    // fighters' (Player, PlayerFighter, Fighter) or workers' holder; it lists itself there.
    LivingCharacter* Spawn(const std::string& pool, int on, Vector3 localPosition = {0, 0, 0});
    // Moves a listed character from its island to another, the way a landing does.
    void Land(LivingCharacter& c, int from, int to, Vector3 localPosition = {0, 0, 0});
    LivingEntity* SpawnEntity(Vector3 position = {0, 0, 0});
    // Active deer under island `i`'s deer holder.
    int ActiveDeer(int i) const;

    DetourNavigationWorld nav;  // the systems outlive the scene
    BulletPhysicsWorld physics;
    TweenManager tweens;
    CapturingLogSink log;
    RecordingHaptics haptics;
    MemoryStore store;
    DeerStats deerStats;
    BuildingStats buildingStats;
    Scene scene;
    ObjectPooler* pooler = nullptr;
    ParticlePooler* particlePooler = nullptr;
    PalletManger* pallet = nullptr;
    GameManager* game = nullptr;
    UIManager* ui = nullptr;
    GlobalStorage* ledger = nullptr;
    std::vector<IslandParts> islands;

private:
    LogSink* previousSink_ = nullptr;
    HapticsService* previousHaptics_ = nullptr;
    KeyValueStore* previousStore_ = nullptr;
};

// A character template for pool `name`: an object with a LivingCharacter (a LivingPlayer
// for "Player") of `type`, an animation controller with the characters' parameters, a body
// renderer, a head point, a shooting point 1.5 units up and a Bag (of 5), plus the kit.
Template CharacterTemplate(const std::string& name, LivingType type, CharacterKit kit = {});
// The same template for a character class of the test's own.
template <class T>
Template CharacterTemplateOf(const std::string& name, LivingType type, CharacterKit kit = {}) {
    return Template{name, [name, type, kit](Scene& s) -> GameObject& {
                        GameObject& o = s.CreateObject(name);
                        DressCharacter(s, o, o.AddComponent<T>(), name, type, kit);
                        return o;
                    }};
}
// A deer template for the pool "Deer": a LivingDeer with its animation parameters; a
// walking one also has a NavMeshAgent and a child "Intersection" half a unit up as its
// intersectionPoint; one with a body a sphere collider on kDeerLayer.
Template DeerTemplate(bool walking = false, bool body = false);
// An arrow for the pool "Arrow": a plain object with an Arrow.
Template ArrowTemplate();
