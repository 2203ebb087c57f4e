/*
 * Checks how a Level gets built: repeated Initialize calls leave the player, the island order and
 * the stored index alone, a level with initInStart ends up registered with the controller's
 * generator, and a level lacking an IslandGenerator or a GameManager logs an error and stays not
 * created. Two tests run in the GameScene fixture; the last puts a bare Scene together by hand and
 * captures the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entities/LivingPlayer.h"
#include "flow/GameManager.h"
#include "flow/Generator.h"
#include "flow/Level.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "presentation/Inputer.h"
#include "support/GameScene.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

namespace {

std::vector<Island*> Shuffled(const GameScene& g) { return g.archipelago()->islands(); }

TEST(LevelTest, ALevelIsBuiltAtMostOnce) {
    GameScene g({.levels = {{.name = "Placed"}}, .spawn = false});
    g.Load();
    Level* level = g.level();
    ASSERT_TRUE(level->created());
    LivingPlayer* player = level->_player;
    const std::vector<Island*> order = Shuffled(g);
    // Read before the repeat calls, since a second shuffle would store its own index here.
    const int indexes = g.store.GetInt("indexesIndex0", -1);

    level->Initialize(false, {});
    // Other arguments must not get past the guard either: one player and three fighters stay
    // active.
    level->Initialize(true, {4, 4, 4, 4});
    EXPECT_EQ(level->_player, player);
    EXPECT_EQ(Shuffled(g), order);
    EXPECT_EQ(g.store.GetInt("indexesIndex0", -1), indexes);
    EXPECT_EQ(g.CountActive(LivingType::Player), 1);
    EXPECT_EQ(g.CountActive(LivingType::PlayerFighter), 3);
}

TEST(LevelTest, ALevelThatBuildsItselfIsHandedToTheControllersGenerator) {
    GameScene g({.levels = {{.name = "Self", .initInStart = true}}});
    g.Load();
    Level* level = g.generator->GetComponentInChildren<Level>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(g.generator->level(), level);
    EXPECT_TRUE(level->created());
    EXPECT_EQ(level->_generator, level->GetComponent<IslandGenerator>());
    EXPECT_EQ(g.inputer->_player, level->_player);
}

TEST(LevelTest, ALevelWithoutAnArchipelagoOrWithoutAControllerIsReportedAndNotBuilt) {
    CapturingLogSink log;
    // SetSink returns the sink it replaces, which must go back before log leaves this function's
    // stack.
    LogSink* previous = Log::SetSink(&log);
    {
        Scene scene;
        Level* bare = nullptr;
        Level* alone = nullptr;
        scene.Load([&](Scene& s) {
            bare = &s.CreateObject("Bare").AddComponent<Level>();
            GameObject& root = s.CreateObject("Alone");
            root.AddComponent<IslandGenerator>();
            alone = &root.AddComponent<Level>();
            s.CreateObject("Island", &root.transform()).AddComponent<Island>();
        });
        bare->Initialize(false, {});
        EXPECT_FALSE(bare->created());
        EXPECT_TRUE(log.Contains(LogSink::Level::Error,
                                 "Level 'Bare': no IslandGenerator on the level's object"));

        alone->Initialize(false, {});
        EXPECT_FALSE(alone->created());
        EXPECT_TRUE(
            log.Contains(LogSink::Level::Error, "Level 'Alone': no GameManager with a Generator"));
        EXPECT_TRUE(alone->_generator->islands().empty()) << "nothing was staffed";
        // No assertion follows: the point is that an unbuilt level gets through a save and a
        // frame.
        alone->SaveLevel();
        scene.Step(1.0f / 60);
    }
    Log::SetSink(previous);
}

}  // namespace
