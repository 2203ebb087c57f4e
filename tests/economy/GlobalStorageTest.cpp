#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/GlobalStorage.h"
#include "host/scene/Scene.h"
#include "host/services/MemoryStore.h"
#include "host/services/Store.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
using Table = std::vector<std::vector<int>>;

class GlobalStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = Store::Install(&store);
        scene.Load([&](Scene& s) {
            ledger = &s.CreateObject("Ledger").AddComponent<GlobalStorage>();
            ledger->onValueChange.AddListener([this] { ++changes; });
        });
    }
    void TearDown() override { Store::Install(previous_); }

    MemoryStore store;
    Scene scene;
    GlobalStorage* ledger = nullptr;
    int changes = 0;

private:
    KeyValueStore* previous_ = nullptr;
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
    EXPECT_EQ(store.values().size(), 9u);
    EXPECT_EQ(store.GetInt("GlobalStorage resouceCount", -1), 4);
    EXPECT_EQ(store.GetInt("GlobalStorage0outIndex0", -1), 1);
    EXPECT_EQ(store.GetInt("GlobalStorage1outIndex1", -1), 4) << "Red's gold";
    EXPECT_EQ(store.GetInt("GlobalStorage3outIndex0", -1), 7);
    EXPECT_EQ(store.flushCount(), 0);

    ledger->resourses.clear();
    ledger->Load();
    EXPECT_EQ(ledger->resourses, (Table{{1, 2}, {3, 4}, {5, 6}, {7, 8}}));
}

}  // namespace
