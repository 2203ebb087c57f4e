// The game controller in the game's own scene (GameSceneBuilder): its saves on pause and
// quit, and a second game beside the first.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "content/GameWorld.h"
#include "economy/GlobalStorage.h"
#include "entities/LivingCharacter.h"
#include "flow/GameManager.h"
#include "flow/Generator.h"
#include "flow/Level.h"
#include "presentation/ObjectPooler.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

namespace {

// Reads the flushed copy of the store, so a value that was set but not yet flushed does not show
// here. A key that was never flushed gives -1, which no check takes for a saved 1. Ask only for
// integer keys: std::get throws on a value of another kind.
int Flushed(const GameWorld& w, const std::string& key) {
    const auto& saved = w.memoryStore.flushed();
    const auto it = saved.find(key);
    return it == saved.end() ? -1 : std::get<int>(it->second);
}

// Each team's leaders and fighters as they stand on the islands: what the fighter counter
// must count.
std::vector<int> Armies(const GameWorld& w) {
    // Indexed by the team's enum value, which must therefore stay within 0 to 3. The player stands
    // in allyCharacters, so he counts as one of his own team, while hunters and miners are left
    // out.
    std::vector<int> armies(4, 0);
    for (Island* island : w.islands())
        for (const auto* list : {&island->allyCharacters(), &island->allyTroops()})
            for (LivingCharacter* c : *list) ++armies[static_cast<std::size_t>(c->team)];
    return armies;
}

TEST(GameFlowTest, QuittingDuringPlaySavesThenRaisesExitButAfterAWinDoesNothing) {
    GameWorld w;
    w.Load();
    w.Step();
    int exits = 0;
    bool savedBeforeExit = false;
    // The order of save and exit can only be seen from inside the event: if it were raised before
    // the flush, Flushed would still give -1 here and the flag would stay false. The listener has
    // to be in place before NotifyQuit.
    w.parts.game->onGameExit.AddListener([&] {
        ++exits;
        savedBeforeExit = Flushed(w, "load") == 1;
    });
    w.scene.NotifyQuit();
    EXPECT_EQ(w.memoryStore.flushCount(), 1);
    EXPECT_TRUE(savedBeforeExit) << "onGameExit comes after the flushed save";
    EXPECT_EQ(exits, 1);
    // Island keys carry a zero-based index, so with 4 islands the keys looked for are "3deerCount"
    // and "indexesIndex3". Finding the last island's keys shows that the save did not stop part of
    // the way through.
    const std::string last = std::to_string(w.islands().size() - 1);
    for (const std::string& key :
         {std::string("0Team"), last + "deerCount", std::string("GlobalStorage resouceCount"),
          std::string("GlobalStorage3outIndex1"), std::string("CountDisplayFightercountCount"),
          std::string("indexCount"), "indexesIndex" + last})
        EXPECT_TRUE(w.memoryStore.flushed().contains(key)) << key;

    // The same world is quit a second time, so the counts of 1 below are those left by the first
    // quit. The win itself sets "load" to 0 without a flush, which is why that value is read with
    // GetInt and not from the flushed copy.
    w.parts.game->Win();
    w.scene.NotifyQuit();
    EXPECT_EQ(w.memoryStore.flushCount(), 1) << "nothing is saved after a win";
    EXPECT_EQ(w.memoryStore.GetInt("load", -1), 0);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(w.log.Count(LogSink::Level::Error), 0) << w.Errors();
}

TEST(GameFlowTest, TheBackgroundSavesDuringPlayAndAfterAWinTheNextStartIsANewGame) {
    GameWorld w;
    w.Load();
    w.Step();
    w.scene.NotifyPause(true);
    w.scene.NotifyPause(false);  // coming back saves too
    // One flush for each of the two notifications; the checks after the win expect this same 2.
    EXPECT_EQ(w.memoryStore.flushCount(), 2);
    EXPECT_EQ(w.memoryStore.GetInt("load", -1), 1);

    w.parts.game->Win();
    w.scene.NotifyPause(true);
    w.scene.NotifyPause(false);
    EXPECT_EQ(w.memoryStore.flushCount(), 2) << "nothing saved once the game is over";
    EXPECT_EQ(w.memoryStore.GetInt("load", -1), 0);

    w.parts.game->Restart();
    w.Step(2);  // the reload, then the new ledger's first frame
    EXPECT_FALSE(w.parts.ledger->loaded) << "a new game: the ledger was not read from the store";
    ASSERT_EQ(w.parts.ledger->resourses.size(), 4u);
    // Row 0 is the player's team and column 1 its gold.
    EXPECT_EQ(w.parts.ledger->resourses[0][1], w.parts.ledger->starterGold);
    EXPECT_EQ(Armies(w)[0], 1) << "the player starts alone";
    EXPECT_EQ(w.log.Count(LogSink::Level::Error), 0) << w.Errors();
}

// Every scene has its own one-per-scene services: a second game built while the first lives
// (a test, a menu scene beside the game) must not reach into the first one.
TEST(GameFlowTest, ASecondGameBuiltWhileTheFirstLivesUsesItsOwnServices) {
    GameWorld first;
    first.Load();
    first.Step();
    Level* firstLevel = first.level();
    ASSERT_NE(firstLevel, nullptr);
    // Sets the baseline: the first game is the current one until the second is loaded.
    ASSERT_EQ(GameManager::instance(), first.parts.game);
    {
        // The inner scope destroys the second game while the first still lives, so the steps after
        // it show that the first game can go on alone.
        GameWorld second;
        second.Load();
        EXPECT_EQ(GameManager::instance(), second.parts.game);
        EXPECT_EQ(ObjectPooler::instance(), second.parts.pooler);
        ASSERT_NE(second.level(), nullptr) << "the second level went to the first game";
        EXPECT_TRUE(second.parts.game->gameOn());
        EXPECT_EQ(first.level(), firstLevel);
        int characters = 0;
        for (Island* island : second.islands())
            for (const auto* list : {&island->allyCharacters(), &island->allyTroops(),
                                     &island->hunters(), &island->miners()})
                for (LivingCharacter* c : *list) {
                    ++characters;
                    // Compares scenes by address: a character taken from the first game's pool
                    // would belong to the first scene, even if it were listed on an island of the
                    // second.
                    EXPECT_EQ(&c->scene(), &second.scene) << c->name() << " of " << island->name();
                }
        // Without this, empty islands would let the loop above pass without having checked a
        // single character.
        EXPECT_GT(characters, 0);
        second.Step();
        EXPECT_EQ(second.parts.ledger->resourses.size(), 4u);
        EXPECT_EQ(first.parts.ledger->resourses.size(), 4u)
            << "the second game filled nothing here";
        EXPECT_EQ(second.log.Count(LogSink::Level::Error), 0) << second.Errors();

        first.Step();  // a frame makes its scene the current one
        EXPECT_EQ(GameManager::instance(), first.parts.game);
        second.Step();
        EXPECT_EQ(GameManager::instance(), second.parts.game);
    }
    first.Step();
    EXPECT_EQ(GameManager::instance(), first.parts.game);
    EXPECT_EQ(first.log.Count(LogSink::Level::Error), 0) << first.Errors();
}

}  // namespace
