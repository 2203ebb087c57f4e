#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/bot/Bot.h"
#include "app/bot/HeadlessGame.h"
#include "content/GameContent.h"
#include "content/LevelFolder.h"
#include "economy/GlobalStorage.h"
#include "entities/LivingPlayer.h"
#include "flow/Generator.h"
#include "flow/Level.h"
#include "host/services/Log.h"
#include "host/scene/GameObject.h"
#include "host/scene/Transform.h"
#include "host/services/MemoryStore.h"
#include "presentation/Inputer.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

namespace {

struct Outcome {
    bool won = false;
    bool lost = false;
    double seconds = 0;
};

// Plays one level with the bot until the game ends or the time runs out. BOT_TRACE=1 prints
// what the bot does every ten seconds of game time.
Outcome Play(int level, std::uint64_t seed, double maxSeconds) {
    GameContent content;
    CapturingLogSink log;
    LogSink* previous = Log::SetSink(&log);
    content.LoadLevels(LevelFolder());
    MemoryStore store;
    store.SetInt("load", 0);
    store.SetInt("_level", level);
    const bool trace = std::getenv("BOT_TRACE") != nullptr;
    Outcome out;
    {
        HeadlessGame game(content, store, {seed, true, {}});
        double nextTrace = 0;
        while (!game.ended() && game.time() < maxSeconds) {
            game.Step();
            if (trace && game.time() >= nextTrace) {
                nextTrace += std::getenv("BOT_EVERY") ? std::atof(std::getenv("BOT_EVERY")) : 10;
                const GameSceneParts& p = game.parts();
                LivingPlayer* pl = p.joystick ? p.joystick->_player : nullptr;
                std::string islands;
                for (Island* i : p.generator->level()->_generator->islands())
                    islands += " " + std::to_string(static_cast<int>(i->team)) + ":" +
                               std::to_string(i->allyTroops().size()) + "/" +
                               std::to_string(i->enemyTroops().size());
                const Vector3 at = pl ? pl->transform().position() : Vector3{};
                const Vector3 goal = game.bot()->goal().value_or(Vector3{});
                std::fprintf(stderr, "[%6.1f] %-22s hp %3d at (%6.1f %6.1f) to (%6.1f %6.1f) gold %4d meat %4d |%s\n",
                             game.time(), game.bot()->doing(), pl ? pl->currValue() : -1, at.x,
                             at.z, goal.x, goal.z, p.ledger->resourses[0][1], p.ledger->resourses[0][0],
                             islands.c_str());
            }
        }
        out = {game.won(), game.lost(), game.time()};
    }
    Log::SetSink(previous);
    if (trace)
        for (const auto& e : log.entries)
            if (e.level != LogSink::Level::Message) std::fprintf(stderr, "log: %s\n", e.text.c_str());
    return out;
}

}  // namespace

TEST(BotGame, Dev) {
    const char* level = std::getenv("BOT_LEVEL");
    const char* seed = std::getenv("BOT_SEED");
    if (!level) GTEST_SKIP();
    const Outcome o = Play(std::atoi(level), seed ? std::strtoull(seed, nullptr, 10) : 1, 1800);
    std::fprintf(stderr, "won %d lost %d after %.0f s\n", o.won, o.lost, o.seconds);
}

TEST(BotGame, DevWalk) {
    if (!std::getenv("BOT_WALK")) GTEST_SKIP();
    GameContent content;
    content.LoadLevels(LevelFolder());
    MemoryStore store;
    store.SetInt("load", 0);
    store.SetInt("_level", 1);
    HeadlessGame game(content, store, {1, true, {}});
    for (int f = 0; f < 120; ++f) {
        game.Step();
        LivingPlayer* pl = game.parts().joystick->_player;
        const Vector3 at = pl->transform().position();
        std::fprintf(stderr, "%d active %d dir (%.2f %.2f) at (%.3f %.3f) %s\n", f,
                     game.parts().joystick->active(), game.parts().joystick->direction().x,
                     game.parts().joystick->direction().y, at.x, at.z, game.bot()->doing());
    }
}
