/*
 * The constructor installs the store, seeds the random source and loads the scene through a hook
 * that wires up the end flags and the bot; Step then drives the bot and the scene in lockstep.
 */
#include "app/bot/HeadlessGame.h"

#include "app/bot/Bot.h"
#include "content/GameContent.h"
#include "content/scene/GameSceneBuilder.h"
#include "engine/runtime/EngineSystems.h"
#include "flow/GameManager.h"
#include "host/scene/Scene.h"
#include "host/services/Random.h"
#include "host/services/Store.h"

HeadlessGame::HeadlessGame(GameContent& content, KeyValueStore& store, Options options)
    : previousStore_(Store::Install(&store)),
      store_(store),
      systems_(std::make_unique<EngineSystems>()),
      scene_(std::make_unique<Scene>()) {
    Random::InitState(options.seed);
    scene_->MakeCurrent();
    systems_->Install(*scene_);
    if (options.bot) bot_ = std::make_unique<Bot>(systems_->events(), options.skill, options.seed);
    GameSceneBuilder::Hooks hooks;
    // The hook outlives the constructor, so it owns the caller's callback by move and reaches the
    // game through `this`. The callback runs last, after the listeners and the bot are attached.
    hooks.beforeStart = [this, user = std::move(options.beforeStart)](GameSceneParts& p) {
        // Every build is a new game for the end flags: Next and Restart reload.
        won_ = lost_ = false;
        p.game->onGameWin.AddListener([this] { won_ = true; });
        p.game->onGameLose.AddListener([this] { lost_ = true; });
        if (bot_) bot_->Attach(p);
        if (user) user(p);
    };
    scene_->Load(GameSceneBuilder::Builder(content, &parts_, hooks));
}

HeadlessGame::~HeadlessGame() {
    // The scene goes before the earlier store is put back, so its teardown still runs with this
    // game's store installed.
    scene_.reset();
    Store::Install(previousStore_);
}

void HeadlessGame::Step(int frames) {
    for (int f = 0; f < frames; ++f) {
        if (bot_) bot_->BeforeFrame(*scene_);
        scene_->Step(kDt);
    }
}

void HeadlessGame::Pause(bool paused) { scene_->NotifyPause(paused); }

void HeadlessGame::Quit() {
    // A second call does nothing, so the quit notice and the flush happen once.
    if (quit_) return;
    quit_ = true;
    scene_->NotifyQuit();
    store_.Flush();
}

bool HeadlessGame::won() const { return won_; }
bool HeadlessGame::lost() const { return lost_; }
double HeadlessGame::time() const { return scene_->time(); }
