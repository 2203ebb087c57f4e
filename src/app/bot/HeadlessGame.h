#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "app/bot/BotSkill.h"
#include "content/scene/GameSceneParts.h"

class Bot;
class EngineSystems;
class GameContent;
class KeyValueStore;
class Scene;

// One game without a window, stepped at a fixed 1/60 s a frame: the engine systems, the
// game's scene built from `content`, and (unless idle) the bot that plays it. It installs
// `store` as the game's store and seeds the random source for its lifetime; the log sink is
// the caller's. Only one may exist at a time: the current scene, the store and the random
// source are process-wide.
//
// A new game or a resumed one is the store's to say ("load", "_level"), as for the app.
class HeadlessGame {
public:
    static constexpr float kDt = 1.0f / 60.0f;

    struct Options {
        std::uint64_t seed = 0;
        bool bot = true;
        // Runs at the end of every build of the scene, before the start-up (see
        // GameSceneBuilder::Hooks).
        std::function<void(GameSceneParts&)> beforeStart;
        BotSkill skill = BotSkill::Expert();
    };

    HeadlessGame(GameContent& content, KeyValueStore& store, Options options);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // The bot's input for a frame, then the frame; `frames` times.
    void Step(int frames = 1);
    // The app's pause and resume (a game on saves itself on pause), and its quit, which
    // saves a game still on and flushes the store.
    void Pause(bool paused);
    void Quit();

    bool won() const;
    bool lost() const;
    bool ended() const { return won() || lost(); }
    double time() const;

    Scene& scene() { return *scene_; }
    EngineSystems& systems() { return *systems_; }
    const GameSceneParts& parts() const { return parts_; }
    Bot* bot() { return bot_.get(); }  // none when idle

private:
    KeyValueStore* previousStore_;
    KeyValueStore& store_;
    std::unique_ptr<EngineSystems> systems_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Bot> bot_;
    GameSceneParts parts_;
    bool won_ = false;
    bool lost_ = false;
    bool quit_ = false;
};
