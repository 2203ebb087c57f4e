/*
 * Checks the ledger of meat and gold per team: how its table is filled, saved, changed and guarded
 * when a row is missing. The fixture puts a GlobalStorage into a bare scene, with an in-memory
 * store and a capturing log in place of the installed ones, and counts onValueChange in `changes`.
 * The table is empty until the first frame or a Load fills it, so the tests call Step, Fill or
 * Load before they work on cells. The last test uses a whole GameScene instead, to see the ledger
 * find the level's player.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/GlobalStorage.h"
#include "entities/LivingPlayer.h"
#include "flow/Level.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "host/services/MemoryStore.h"
#include "host/services/Store.h"
#include "support/GameScene.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
using Table = std::vector<std::vector<int>>;
using Level = LogSink::Level;
// The teams are the rows of the table, Blue 0, Red 1 and Yellow 2, and the resources its columns,
// meat 0 and gold 1. So resourses[1][1] is Red's gold.
constexpr TeamType kBlue = TeamType::Blue, kRed = TeamType::Red, kYellow = TeamType::Yellow;
constexpr ResourceType kMeat = ResourceType::Meat, kGold = ResourceType::Gold;

class GlobalStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both are installed before the scene loads, so that whatever the ledger reads or logs
        // from its creation on goes to this test's own objects.
        previous_ = Store::Install(&store);
        previousSink_ = Log::SetSink(&log);
        scene.Load([&](Scene& s) {
            ledger = &s.CreateObject("Ledger").AddComponent<GlobalStorage>();
            ledger->onValueChange.AddListener([this] { ++changes; });
        });
    }
    void TearDown() override {
        // The store and the log are members and die with the fixture, so the former ones must be
        // put back or the next user would reach destroyed objects.
        Store::Install(previous_);
        Log::SetSink(previousSink_);
    }
    // A filled table, changes counted from here on.
    void Fill(Table table) {
        // The frame has to run before the table is set, because the first one fills in the starter
        // values and raises a change. Writing to resourses directly raises nothing, so the count
        // starts at 0.
        scene.Step(kDt);
        ledger->resourses = std::move(table);
        changes = 0;
    }

    MemoryStore store;
    CapturingLogSink log;
    Scene scene;
    // Owned by the scene; valid only while the scene is.
    GlobalStorage* ledger = nullptr;
    int changes = 0;

private:
    KeyValueStore* previous_ = nullptr;
    LogSink* previousSink_ = nullptr;
};

TEST_F(GlobalStorageTest, ANewGameGetsTheStarterValuesOnTheFirstFrame) {
    EXPECT_TRUE(ledger->resourses.empty()) << "filled on the first frame, not when made";
    scene.Step(kDt);
    EXPECT_EQ(ledger->resourses, (Table{{0, 100}, {0, 100}, {0, 100}, {0, 100}}));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(ledger->loaded);
}

TEST_F(GlobalStorageTest, AResumedGameKeepsTheStoredValuesWithoutStarterValuesOnTop) {
    store.SetInt("GlobalStorage resouceCount", 4);
    // A cell's key is made of its row and column: Yellow's gold is "GlobalStorage2outIndex1" and
    // holds 10 * 2 + 5 = 25.
    for (int t = 0; t < 4; ++t) {
        store.SetInt("GlobalStorage" + std::to_string(t) + "outIndex0", 10 * t);
        store.SetInt("GlobalStorage" + std::to_string(t) + "outIndex1", 10 * t + 5);
    }
    ledger->Load();  // the controller loads before the ledger's first frame
    scene.Step(kDt);
    EXPECT_EQ(ledger->resourses, (Table{{0, 5}, {10, 15}, {20, 25}, {30, 35}}));
    EXPECT_TRUE(ledger->loaded);
    EXPECT_EQ(changes, 1) << "raised by Load; the first frame adds nothing";
}

TEST_F(GlobalStorageTest, LoadTakesTheStoredRowCountAndZeroForMissingCells) {
    struct Case {
        const char* what;
        int rowCount;  // -1: no count stored
        Table expected;
    };
    for (const Case& c :
         {Case{"no count: four rows of zeros", -1, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}},
          Case{"two rows saved", 2, {{0, 7}, {0, 0}}}}) {
        SCOPED_TRACE(c.what);
        // The store and the ledger live through both cases, so the rows and keys of the one before
        // have to go first.
        store.DeleteAll();
        ledger->resourses.clear();
        if (c.rowCount >= 0) store.SetInt("GlobalStorage resouceCount", c.rowCount);
        store.SetInt("GlobalStorage0outIndex1", c.rowCount >= 0 ? 7 : 0);
        ledger->Load();
        EXPECT_EQ(ledger->resourses, c.expected);
    }
}

TEST_F(GlobalStorageTest, SaveWritesTheRowCountThenEveryCellRowByRowWithoutFlushing) {
    scene.Step(kDt);
    ledger->resourses = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    ledger->Save();
    // One key for the row count and 4 * 2 for the cells.
    EXPECT_EQ(store.values().size(), 9u);
    // The fallback of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(store.GetInt("GlobalStorage resouceCount", -1), 4);
    EXPECT_EQ(store.GetInt("GlobalStorage0outIndex0", -1), 1);
    EXPECT_EQ(store.GetInt("GlobalStorage1outIndex1", -1), 4) << "Red's gold";
    EXPECT_EQ(store.GetInt("GlobalStorage3outIndex0", -1), 7);
    EXPECT_EQ(store.flushCount(), 0);

    // Cleared first, so that the values can only come back from the store.
    ledger->resourses.clear();
    ledger->Load();
    EXPECT_EQ(ledger->resourses, (Table{{1, 2}, {3, 4}, {5, 6}, {7, 8}}));
}

TEST_F(GlobalStorageTest, TakeClampsAtZeroAndReturnsWhatWasReallyTaken) {
    struct Case {
        int held, count, left, taken;
    };
    // Asking for 30 with 20 held takes 20 and leaves 0. The caller has to use the returned amount,
    // not the one it asked for.
    for (const Case c : {Case{20, 30, 0, 20}, Case{0, 1, 0, 0}, Case{50, 50, 0, 50},
                         Case{50, 20, 30, 20}, Case{0, 0, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.held) + " take " + std::to_string(c.count));
        Fill({{0, 0}, {0, c.held}, {0, 0}, {0, 0}});
        EXPECT_EQ(ledger->Take(kRed, kGold, c.count), c.taken);
        EXPECT_EQ(ledger->resourses[1][1], c.left);
        EXPECT_EQ(ledger->resourses[1][0], 0) << "the other cell is untouched";
        EXPECT_EQ(changes, 1) << "raised also when nothing was there to take";
    }
}

TEST_F(GlobalStorageTest, PutAddsWithoutClampAndRaisesEvenForNothing) {
    Fill({{0, 0}, {0, 0}, {0, 0}, {0, 0}});
    ledger->Put(kYellow, kMeat, 0);
    EXPECT_EQ(changes, 1);
    ledger->Put(kYellow, kMeat, 7);
    // 0 + 7 - 10 = -3. Take stops at zero, Put does not.
    ledger->Put(kYellow, kMeat, -10);
    EXPECT_EQ(ledger->resourses[2][0], -3) << "a negative put may take a cell below 0";
    EXPECT_EQ(changes, 3);
}

TEST_F(GlobalStorageTest, IsEnoughIncludesTheExactAmountAndRaisesNothing) {
    Fill({{0, 50}, {0, 0}, {0, 0}, {0, 0}});
    EXPECT_TRUE(ledger->IsEnough(kBlue, kGold, 50));
    EXPECT_FALSE(ledger->IsEnough(kBlue, kGold, 51));
    EXPECT_TRUE(ledger->IsEnough(kRed, kGold, 0));
    EXPECT_FALSE(ledger->IsEnough(kRed, kMeat, 1));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(ledger->resourses[0][1], 50);
}

TEST_F(GlobalStorageTest, ConquerMovesATruncatedShareOfBothResourcesAndRaisesOnce) {
    struct Case {
        const char* what;
        int redMeat, redGold;
        float percent;
        int movedMeat, movedGold;
    };
    // Half of 3 and 7 is 1.5 and 3.5, so 1 and 3 move: Blue goes from 10 and 20 to 11 and 23, and
    // Red keeps 2 and 4. Half of -3 is -1.5 and moves -1, where rounding down would give -2. What
    // one side gains the other loses, so the total stays the same.
    for (const Case& c :
         {Case{"everything", 3, 7, 1.0f, 3, 7}, Case{"half", 3, 7, 0.5f, 1, 3},
          Case{"nothing", 3, 7, 0.0f, 0, 0}, Case{"toward zero, not down", -3, -7, 0.5f, -1, -3}}) {
        SCOPED_TRACE(c.what);
        Fill({{10, 20}, {c.redMeat, c.redGold}, {5, 5}, {0, 0}});
        ledger->Conquer(kBlue, kRed, c.percent);
        EXPECT_EQ(ledger->resourses, (Table{{10 + c.movedMeat, 20 + c.movedGold},
                                            {c.redMeat - c.movedMeat, c.redGold - c.movedGold},
                                            {5, 5},
                                            {0, 0}}));
        EXPECT_EQ(changes, 1);
    }
}

TEST_F(GlobalStorageTest, ADamagedRowCountIsReportedAndFourRowsAreRead) {
    for (int count : {0, -3, 5, 1000000}) {
        SCOPED_TRACE(count);
        store.DeleteAll();
        log.entries.clear();
        ledger->resourses.clear();
        store.SetInt("GlobalStorage resouceCount", count);
        // A value in the last cell shows that the fourth row really is read, whatever the damaged
        // count says.
        store.SetInt("GlobalStorage3outIndex1", 9);
        ledger->Load();
        EXPECT_EQ(ledger->resourses, (Table{{0, 0}, {0, 0}, {0, 0}, {0, 9}}));
        EXPECT_TRUE(log.Contains(Level::Warning, "\"GlobalStorage resouceCount\" is " +
                                                     std::to_string(count) + ", outside 1 to 4"));
    }
    store.SetInt("GlobalStorage resouceCount", 1);  // one team is a valid, if small, save
    log.entries.clear();
    ledger->resourses.clear();
    ledger->Load();
    EXPECT_EQ(ledger->resourses.size(), 1u);
    EXPECT_EQ(log.Count(Level::Warning), 0);
}

TEST_F(GlobalStorageTest, CallsForAMissingRowChangeNothingAndAreLoggedOnce) {
    store.SetInt("GlobalStorage resouceCount", 2);
    store.SetInt("GlobalStorage1outIndex1", 30);
    ledger->Load();
    scene.Step(kDt);
    changes = 0;
    // With two rows stored, Yellow, row 2, has none. Take returns 0, and IsEnough is false even
    // for an amount of 0. Conquer does nothing whichever side is missing, so no resource is taken
    // from Red without arriving somewhere.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ledger->Take(kYellow, kMeat, 1), 0);
        ledger->Put(kYellow, kMeat, 5);
        EXPECT_FALSE(ledger->IsEnough(kYellow, kMeat, 0));
        ledger->Conquer(kRed, kYellow, 1.0f);
        ledger->Conquer(kYellow, kRed, 1.0f);
    }
    EXPECT_EQ(ledger->resourses, (Table{{0, 0}, {0, 30}})) << "Red's row took no half of a move";
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(log.Count(Level::Warning), 1) << "one report for Yellow's meat, not one per call";
    EXPECT_TRUE(log.Contains(Level::Warning, "Take for team 2, resource 0"));
    ledger->Take(kYellow, kGold, 1);
    EXPECT_EQ(log.Count(Level::Warning), 2) << "another cell gets its own report";
}

TEST_F(GlobalStorageTest, UseBeforeTheTableIsFilledChangesNothing) {
    // An early Put neither creates rows nor is kept for later: Blue ends with 100 gold, not 105.
    ledger->Put(kBlue, kGold, 5);
    EXPECT_TRUE(ledger->resourses.empty());
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(log.Contains(Level::Warning, "the table has 0 rows"));
    scene.Step(kDt);
    EXPECT_EQ(ledger->resourses[0][1], 100) << "the starter values, with nothing added early";
}

TEST(GlobalStorageGameTest, TheFirstFrameTakesTheLevelsPlayer) {
    GameScene g;
    g.Load();
    ASSERT_NE(g.level(), nullptr);
    // Checked before the step, since two null pointers would also compare equal at the end.
    ASSERT_NE(g.level()->_player, nullptr);
    g.Step();
    EXPECT_EQ(g.ledger->_player, g.level()->_player);
}

}  // namespace
