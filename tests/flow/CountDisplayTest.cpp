#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/CountDisplay.h"
#include "host/scene/Scene.h"
#include "host/services/MemoryStore.h"
#include "host/services/Store.h"

namespace {

class CountDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = Store::Install(&store);
        scene.Load(
            [&](Scene& s) { display = &s.CreateObject("Fighters").AddComponent<CountDisplay>(); });
    }
    void TearDown() override { Store::Install(previous_); }

    MemoryStore store;
    Scene scene;
    CountDisplay* display = nullptr;

private:
    KeyValueStore* previous_ = nullptr;
};

TEST_F(CountDisplayTest, SaveWritesTheLengthAndEveryEntryUnderTheKindsName) {
    struct Case {
        LivingType type;
        std::string prefix;
    };
    for (const Case& c : {Case{LivingType::Fighter, "CountDisplayFighter"},
                          Case{LivingType::Hunter, "CountDisplayHunter"},
                          Case{LivingType::Miner, "CountDisplayMiner"}}) {
        SCOPED_TRACE(c.prefix);
        store.DeleteAll();
        display->_searchType = c.type;
        display->counts = {5, 3, 0, 2};
        display->Save();
        EXPECT_EQ(store.values().size(), 5u);
        EXPECT_EQ(store.GetInt(c.prefix + "countCount", -1), 4);
        EXPECT_EQ(store.GetInt(c.prefix + "count0", -1), 5);
        EXPECT_EQ(store.GetInt(c.prefix + "count1", -1), 3);
        EXPECT_EQ(store.GetInt(c.prefix + "count2", -1), 0);
        EXPECT_EQ(store.GetInt(c.prefix + "count3", -1), 2);
    }
    EXPECT_EQ(store.flushCount(), 0) << "the controller flushes once the whole save is written";
}

TEST_F(CountDisplayTest, GetLoadReadsTheStoredLengthWithMissingEntriesAsZeroAndLeavesCountsAlone) {
    EXPECT_TRUE(display->GetLoad().empty()) << "nothing saved yet";

    store.SetInt("CountDisplayFightercountCount", 3);
    store.SetInt("CountDisplayFightercount0", 7);
    store.SetInt("CountDisplayFightercount2", 4);
    store.SetInt("CountDisplayHuntercount1", 9);  // another counter's entry
    display->counts = {1, 1, 1, 1};
    EXPECT_EQ(display->GetLoad(), (std::vector<int>{7, 0, 4}));
    EXPECT_EQ(display->counts, (std::vector<int>{1, 1, 1, 1}));
}

TEST_F(CountDisplayTest, SavedCountsComeBackThroughGetLoad) {
    display->counts = {2, 6, 1, 0};
    display->Save();
    display->counts.clear();
    EXPECT_EQ(display->GetLoad(), (std::vector<int>{2, 6, 1, 0}));
}

}  // namespace
