#pragma once

#include <functional>
#include <string>
#include <vector>

#include "content/GameContent.h"
#include "content/scene/GameSceneParts.h"
#include "core/LivingType.h"
#include "core/TeamType.h"
#include "engine/runtime/EngineSystems.h"
#include "host/scene/Scene.h"
#include "host/services/Analytics.h"
#include "host/services/Haptics.h"
#include "host/services/Log.h"
#include "host/services/MemoryStore.h"

class Island;
class IslandGenerator;
class Level;
class LivingCharacter;
class LivingPlayer;

// The game's own scene (GameSceneBuilder) with the game's levels, on the real engine at
// 1/60 s, with recording haptics, analytics and log. The store is a fresh MemoryStore unless
// the test installs another before Load (`UseStore`). Everything installed is put back when
// it goes.
class GameWorld {
public:
    static constexpr float kDt = 1.0f / 60.0f;

    // `edit` may change the content (fileTuning, overrides, levels) before anything is built;
    // `tuning` itself is remade from those at every build.
    explicit GameWorld(const std::function<void(GameContent&)>& edit = {});
    // Edits for the constructor. Every island of every level awake wherever the camera is, so
    // that the computer islands run their real workers rather than their depots' off-screen
    // simulation:
    static void AllAwake(GameContent& content);
    // ...and level 2 (three islands) played as level 1.
    static void AllAwakeThreeIslands(GameContent& content);
    ~GameWorld();
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    void UseStore(KeyValueStore& store);
    // Builds the scene: the controller's start-up runs inside.
    void Load();
    void Step(int frames = 1);
    void RunSeconds(float seconds);

    Level* level() const;
    IslandGenerator* archipelago() const;
    const std::vector<Island*>& islands() const;
    LivingPlayer* player() const;
    // Active characters of a kind and team anywhere in the scene.
    int CountActive(LivingType type, TeamType team) const;
    // Errors logged so far, one a line (for failure messages).
    std::string Errors() const;

    // Declared before the scene: the scene's objects point into both.
    GameContent content;
    EngineSystems systems;
    MemoryStore memoryStore;
    RecordingHaptics haptics;
    RecordingAnalytics analytics;
    CapturingLogSink log;
    GameSceneParts parts;
    Scene scene;

private:
    KeyValueStore* oldStore_;
    HapticsService* oldHaptics_;
    AnalyticsService* oldAnalytics_;
    LogSink* oldLog_;
};
