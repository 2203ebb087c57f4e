#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/LivingType.h"
#include "economy/ShipStats.h"
#include "engine/nav/DetourNavigationWorld.h"
#include "engine/physics/BulletPhysicsWorld.h"
#include "host/math/Math.h"
#include "host/scene/Scene.h"
#include "host/services/Analytics.h"
#include "host/services/Haptics.h"
#include "host/services/Log.h"
#include "host/services/MemoryStore.h"
#include "host/tween/TweenManager.h"
#include "world/BuildingStats.h"
#include "world/DeerStats.h"

class BrannockScript;
class Button;
class CamController;
class Canvas;
class CountDisplay;
class DisplayParent;
class GameManager;
class Generator;
class GlobalStorage;
class Hapticer;
class Image;
class Inputer;
class Island;
class IslandGenerator;
class Level;
class LivingCharacter;
class MiniMap;
class ObjectPooler;
class ShipMenu;
class StrengthSlider;
class Text;
class UIManager;

// One level of a GameScene: its islands, each a square of ground (30 x 30) with a market,
// a column and holders for fighters, workers and deer.
struct GameLevel {
    std::string name = "Level";
    std::vector<Vector3> islands = {{0, 0, 0}, {200, 0, 0}, {0, 0, 200}, {200, 0, 200}};
    bool initInStart = false;
};

// A whole game scene on the real engine (Bullet physics, tweens) with recording haptics,
// analytics and log and an in-memory store: the controller, its screens, ledger, the
// counters' parent with Blue's fighter, hunter and miner counters, the strength bar, the
// mini-map (hidden) and the pointer canvas, joystick, camera rig, pools for every character
// kind and deer, a palette with health bars, and a level chooser with the given level
// templates. The scene is loaded
// (and the game controller runs its start-up) by Load(); the pointers below are refreshed
// at every load and reload. The services are installed while the fixture lives.
class GameScene {
public:
    struct Options {
        std::vector<GameLevel> levels{GameLevel{}};
        bool spawn = true;  // false: levels[0] is placed under the generator instead
        // Every island's population settings.
        Vector2Int fighters{2, 3};
        float hunterPercent = 1;
        float minerPercent = 1;
        float deerPercent = 1;
        // Every island also gets a meat and a gold depot (one coin stack each), a gold
        // mine, two flags with the "Change" animation and a ship with its boarding zone.
        bool furnish = false;
        int coinStacks = 1;  // per furnished depot, 1.5 units apart along x
        // Ships that sail (furnished islands implied): a navigation world with a walkers' mesh
        // over every island's ground (of the first level) and a ships' mesh over the sea round
        // them with the islands carved out; characters that walk, with the animation
        // parameters and a body on layer 13 (see CharacterKit); every ship with an agent of
        // kind Ship, a hull (a box collider), the deck markers "PlayerPoint" and
        // "SailorsCentre", the fixture's `shipStats` and its boarding zone on a child
        // "BoardingZone" (a trigger ball of radius 8) wired to ActiveMenu; and round every
        // island a landing zone, a trigger box 46 units square.
        bool sailing = false;
        // Installed in place of the fixture's in-memory `store` (which then stays unused)
        // when set, for the scene's lifetime; owned by the test.
        KeyValueStore* installedStore = nullptr;
        std::uint64_t seed = 1;
        Vector3 cameraOffset{0, 10, -10};
        // Runs first in every build (objects made here wake before the controller), and
        // last, once the scene's objects exist but before anything wakes.
        std::function<void(Scene&)> beforeBuild;
        std::function<void(GameScene&)> afterBuild;
    };

    // Sailing ships on the given islands of one level (by default two, 60 units apart on x,
    // so that a ship lying 20 units north of its island sails along z = 20 to the other),
    // with the camera close behind the player so that the island it stands on stays on.
    static Options AtSea(std::vector<Vector3> islands = {{0, 0, 0}, {60, 0, 0}});

    explicit GameScene(Options options);
    GameScene() : GameScene(Options{}) {}
    ~GameScene();
    GameScene(const GameScene&) = delete;
    GameScene& operator=(const GameScene&) = delete;

    // Loads the scene: the controller's start-up runs while it is made.
    void Load();
    void Step(int frames = 1);

    // The built level's generator and islands (empty before a level exists).
    Level* level() const;
    IslandGenerator* archipelago() const;
    // The level's islands in hierarchy order (the shuffle's "island numbers").
    std::vector<Island*> hierarchyIslands() const;
    // Characters of a kind standing anywhere in the scene, active ones only.
    int CountActive(LivingType type) const;
    // Moves a listed character from one island to another, the way a landing does: off
    // `from`'s lists, under `to`'s fighters at a local position, onto `to`'s lists.
    void Land(LivingCharacter& c, Island& from, Island& to, Vector3 localPosition = {0, 0, 0});

    Options options;
    MemoryStore store;
    CapturingLogSink log;
    RecordingHaptics haptics;
    RecordingAnalytics analytics;
    TweenManager tweens;
    BulletPhysicsWorld physics;
    DetourNavigationWorld nav;  // registered only for sailing
    ShipStats shipStats;        // every sailing ship's
    DeerStats deerStats;
    BuildingStats buildingStats;
    Scene scene;

    // The controller's signals as they were raised: "load", "start", "win", "lose", "exit",
    // "next", "restart". Kept across reloads.
    std::vector<std::string> events;

    GameManager* game = nullptr;
    Hapticer* hapticer = nullptr;
    BrannockScript* brannock = nullptr;
    UIManager* ui = nullptr;
    Image* fade = nullptr;
    Text* levelText = nullptr;         // the in-game group's first text
    std::vector<GameObject*> screens;  // one object per group: load, game, lose, win
    GlobalStorage* ledger = nullptr;
    DisplayParent* display = nullptr;
    CountDisplay* fighterCounter = nullptr;  // under `display`, like the two below
    CountDisplay* hunterCounter = nullptr;
    CountDisplay* minerCounter = nullptr;
    StrengthSlider* strength = nullptr;  // bands under its own object, 420 units wide
    MiniMap* miniMap = nullptr;          // hidden until a ship sails
    // The sail menu (hidden) with its button, wired to Sail, and its label.
    ShipMenu* shipMenu = nullptr;
    Button* sailButton = nullptr;
    Canvas* pointerCanvas = nullptr;
    Inputer* inputer = nullptr;
    CamController* camera = nullptr;
    ObjectPooler* pooler = nullptr;
    Generator* generator = nullptr;

    static constexpr int kGroundLayer = 8;

private:
    void Build(Scene& s);

    KeyValueStore* previousStore_;
    LogSink* previousSink_;
    HapticsService* previousHaptics_;
    AnalyticsService* previousAnalytics_;
};
