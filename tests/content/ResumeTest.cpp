// The game's own scene saved on pause into a SQLite file and resumed from that file by a
// fresh scene, as an app that was killed in the background and started again.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/GameWorld.h"
#include "economy/GlobalStorage.h"
#include "economy/Market.h"
#include "economy/MarketMenu.h"
#include "engine/store/SqliteStore.h"
#include "entities/LivingCharacter.h"
#include "entities/LivingPlayer.h"
#include "entities/Storage.h"
#include "flow/CountDisplay.h"
#include "flow/GameManager.h"
#include "host/services/Random.h"
#include "host/ui/Button.h"
#include "support/TempFolder.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

namespace {

namespace fs = std::filesystem;

// What a save should bring back.
struct Snapshot {
    std::vector<std::string> shuffle;      // island names by position
    std::vector<std::vector<int>> depots;  // per position, each depot's content
    std::vector<std::vector<int>> ledger;
    std::vector<int> fighters;  // the fighter counter's counts, per team
};

Snapshot Take(const GameWorld& w) {
    Snapshot s;
    for (Island* island : w.islands()) {
        s.shuffle.push_back(island->name());
        s.depots.emplace_back();
        for (Storage* depot : island->storages()) s.depots.back().push_back(depot->currValue());
    }
    s.ledger = w.parts.ledger->resourses;
    s.fighters = w.parts.fighterCounter->counts;
    return s;
}

class ResumeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty()) << "cannot make a temp folder";
        file_ = dir_.path() / "islands" / "save.db";
    }

    std::unique_ptr<SqliteStore> Open() {
        SqliteStore::Opened opened = SqliteStore::Open(file_);
        EXPECT_TRUE(opened.store) << opened.message;
        return std::move(opened.store);
    }

    TempFolder dir_{"resume"};
    fs::path file_;
};

TEST_F(ResumeTest, PauseSavesIntoTheFileAndAFreshSceneResumesTheSameGame) {
    Snapshot saved;
    {
        std::unique_ptr<SqliteStore> store = Open();
        ASSERT_TRUE(store);
        GameWorld w(GameWorld::AllAwakeThreeIslands);  // depots fill from real deliveries
        w.UseStore(*store);
        w.Load();
        w.RunSeconds(60);
        // The player buys a fighter at its market: the army the save keeps changes.
        Market* market = w.islands()[0]->_market();
        ASSERT_NE(market, nullptr);
        market->ShowMenu(true);
        w.parts.buyButtons[0]->onClick();
        w.Step();
        w.scene.NotifyPause(true);
        saved = Take(w);
        EXPECT_EQ(store->pendingCount(), 0u) << "the pause flushed the save";
        EXPECT_EQ(w.log.Count(LogSink::Level::Error), 0) << w.Errors();
    }
    ASSERT_EQ(saved.fighters.size(), 4u);
    EXPECT_EQ(saved.fighters[0], 2) << "the player and the fighter it bought";
    int stocked = 0;
    for (const auto& island : saved.depots)
        for (int v : island) stocked += v;
    EXPECT_GT(stocked, 0) << "a minute of deliveries left something in the depots";

    // A new process would start here: a fresh store object on the same file, a fresh scene.
    std::unique_ptr<SqliteStore> store = Open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("load", 0), 1);
    GameWorld w(GameWorld::AllAwakeThreeIslands);
    w.UseStore(*store);
    Random::InitState(7);  // another seed: a new game would shuffle the islands afresh
    w.Load();
    const Snapshot loaded = Take(w);
    EXPECT_EQ(loaded.shuffle, saved.shuffle) << "every team starts on its saved island";
    EXPECT_EQ(loaded.depots, saved.depots);
    EXPECT_EQ(loaded.ledger, saved.ledger);
    EXPECT_TRUE(w.parts.ledger->loaded);
    w.Step();  // the counters recount on their first frame
    EXPECT_EQ(w.parts.fighterCounter->counts, saved.fighters);
    for (std::size_t i = 0; i < w.islands().size(); ++i) {
        const Island& island = *w.islands()[i];
        EXPECT_EQ(static_cast<int>(island.allyTroops().size() + island.allyCharacters().size()),
                  saved.fighters[i])
            << island.name() << ": its team's army stands on its starting island";
    }
    ASSERT_NE(w.player(), nullptr);
    EXPECT_EQ(w.player()->currIsland(), w.islands()[0]);
    EXPECT_TRUE(w.parts.game->gameOn());
    EXPECT_EQ(w.log.Count(LogSink::Level::Error), 0) << w.Errors();
}

// The desktop runner handles window events before the first frame, so a player can pause or
// quit while the level loads: that save must already hold the ledger and every army.
struct EarlyExit {
    const char* name;
    void (*leave)(Scene&);
};

class EarlySaveTest : public ResumeTest, public ::testing::WithParamInterface<EarlyExit> {};

TEST_P(EarlySaveTest, ASaveBeforeTheFirstFrameResumesWithTheLedgerAndEveryArmy) {
    std::vector<int> armies;  // per island position: its team's leader and fighters
    {
        std::unique_ptr<SqliteStore> store = Open();
        ASSERT_TRUE(store);
        GameWorld w(GameWorld::AllAwakeThreeIslands);
        w.UseStore(*store);
        w.Load();
        for (Island* island : w.islands())
            armies.push_back(
                static_cast<int>(island->allyTroops().size() + island->allyCharacters().size()));
        GetParam().leave(w.scene);  // no Step: not one frame has run
        EXPECT_EQ(store->pendingCount(), 0u) << "the save was flushed";
        EXPECT_EQ(w.log.Count(LogSink::Level::Error), 0) << w.Errors();
    }
    ASSERT_EQ(armies.size(), 3u);
    for (std::size_t i = 1; i < armies.size(); ++i)
        ASSERT_GE(armies[i], 2) << "island " << i << " starts with a leader and fighters";

    std::unique_ptr<SqliteStore> store = Open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("load", 0), 1);
    EXPECT_EQ(store->GetInt("GlobalStorage resouceCount", 0), 4);
    EXPECT_EQ(store->GetInt("CountDisplayFightercountCount", 0), 4);
    GameWorld w(GameWorld::AllAwakeThreeIslands);
    w.UseStore(*store);
    w.Load();
    w.Step();
    EXPECT_TRUE(w.parts.ledger->loaded);
    ASSERT_EQ(w.parts.ledger->resourses.size(), 4u);
    EXPECT_EQ(w.parts.ledger->resourses[0][1], 100) << "Blue's starting gold";
    ASSERT_EQ(w.islands().size(), armies.size());
    for (std::size_t i = 0; i < armies.size(); ++i) {
        const Island& island = *w.islands()[i];
        EXPECT_EQ(island.allyCharacters().size(), 1u) << island.name() << ": its leader";
        EXPECT_EQ(static_cast<int>(island.allyTroops().size() + island.allyCharacters().size()),
                  armies[i])
            << island.name() << ": the army it started with";
    }
    for (const auto& e : w.log.entries)
        EXPECT_EQ(e.text.find("damaged"), std::string::npos) << e.text;
    EXPECT_EQ(w.log.Count(LogSink::Level::Error), 0) << w.Errors();
}

INSTANTIATE_TEST_SUITE_P(
    PauseOrQuit, EarlySaveTest,
    ::testing::Values(EarlyExit{"Pause", [](Scene& s) { s.NotifyPause(true); }},
                      EarlyExit{"Quit", [](Scene& s) { s.NotifyQuit(); }}),
    [](const ::testing::TestParamInfo<EarlyExit>& info) { return std::string(info.param.name); });

}  // namespace
