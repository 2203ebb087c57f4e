#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/LivingType.h"
#include "core/TeamType.h"
#include "host/render/Material.h"
#include "host/scene/Behaviour.h"
#include "host/scene/Scene.h"
#include "host/scene/Template.h"
#include "host/services/Haptics.h"
#include "host/services/Log.h"
#include "host/tween/TweenManager.h"
#include "presentation/ObjectPooler.h"

class Camera;
class GameManager;
class PalletManger;
class ParticlePooler;
class UIManager;

// An object carrying an AnimatedFeedBack; with `withLabel` a child "Label" carries the
// TextMeshLabel it shows its number on.
Template FeedbackTemplate(const std::string& name, bool withLabel);
// A blood splash for the pool "Blood" + team name, with its particle effect.
Template BloodTemplate(const std::string& poolName);
// A health bar: a BillBoard on the root, a child with a Slider (and its fill image) and the
// HealthBar.
Template HealthBarTemplate();
// A leading character for a pool of that name: a LivingCharacter of `type` and `team` with
// full value 10, given back under `name`, with a child "Head" 2 units up as its health-bar
// anchor.
Template LeaderTemplate(const std::string& name, LivingType type, TeamType team);
// Runs `onUpdate` in its Update, so a test can act inside a frame.
class UpdateHook : public Behaviour {
public:
    std::function<void()> onUpdate;

protected:
    void Update() override {
        if (onUpdate) onUpdate();
    }
};
// Each team's material of a kind, e.g. TeamMaterial("Flag", Red) is named "FlagRed".
Material TeamMaterial(const std::string& kind, TeamType team);

// The palette's world: a tween manager, the object pooler with a blood pool per team, the
// feedback pooler with "AnimatedMeat", "AnimatedGold" and "AnimatedText", the palette at
// the origin, a main camera at (0, 10, -10) looking at the origin, and a game controller
// whose interface manager holds the palette (it has nothing else, so it starts no game:
// its complaint is cleared from the log). `extraPools` join the object pooler's. The poolers
// are set up and one frame has run.
class FeedbackScene {
public:
    explicit FeedbackScene(std::vector<ObjectPooler::Pool> extraPools = {});
    ~FeedbackScene();
    FeedbackScene(const FeedbackScene&) = delete;
    FeedbackScene& operator=(const FeedbackScene&) = delete;

    static constexpr float kDt = 1.0f / 60.0f;
    void Step(int frames = 1);
    // Steps until `done` holds or `maxFrames` have run; returns the frames stepped.
    int StepUntil(const std::function<bool()>& done, int maxFrames);

    TweenManager tweens;  // must outlive the scene
    CapturingLogSink log;
    RecordingHaptics haptics;
    Scene scene;
    ObjectPooler* objectPooler = nullptr;
    ParticlePooler* particlePooler = nullptr;
    PalletManger* pallet = nullptr;
    Camera* camera = nullptr;
    GameManager* game = nullptr;
    UIManager* ui = nullptr;

private:
    LogSink* previousSink_ = nullptr;
    HapticsService* previousHaptics_ = nullptr;
};
