/*
 * Checks how a bag that holds at most 5 counts puts, signals full and empty, and reloads a stored
 * value. The fixture builds one bag in a loaded scene and counts its two signals. Tests first
 * bring the bag to a known value, then act and compare the value, the full flag and the counts.
 */
#include <gtest/gtest.h>

#include <string>

#include "entities/Bag.h"
#include "host/scene/GameObject.h"
#include "support/TestWorld.h"

namespace {

using Level = LogSink::Level;

class BagTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.scene.Load([&](Scene& s) {
            bag = &s.CreateObject("Hunter").AddComponent<Bag>();
            bag->onFull.AddListener([this] { ++fulls; });
            bag->onEmpty.AddListener([this] { ++empties; });
        });
    }
    // A bag of 5 holding `value`, reached by puts; signals counted from here on.
    void Hold(int value) {
        // Taking first is needed because a full bag ignores puts. Both calls can raise signals, so
        // the counters are cleared last.
        bag->Take();
        bag->Put(value);
        fulls = empties = 0;
    }

    TestWorld w;
    Bag* bag = nullptr;
    int fulls = 0;
    int empties = 0;
};

TEST_F(BagTest, PutsAreClampedToTheCapacityAndTheOneThatFillsItRaisesOnFull) {
    struct Case {
        int held, put, value;
        bool full;
    };
    // Sums are held between 0 and 5: 3 + 4 gives 5, and 1 - 4 gives 0. A put that lowers the bag
    // to 0 does not raise onEmpty; taking does.
    for (const Case c : {Case{3, 4, 5, true}, Case{0, 5, 5, true}, Case{0, 2, 2, false},
                         Case{3, -1, 2, false}, Case{1, -4, 0, false}, Case{4, 0, 4, false}}) {
        SCOPED_TRACE(std::to_string(c.held) + " + " + std::to_string(c.put));
        Hold(c.held);
        bag->Put(c.put);
        EXPECT_EQ(bag->value(), c.value);
        EXPECT_EQ(bag->isFull(), c.full);
        EXPECT_EQ(fulls, c.full ? 1 : 0);
        EXPECT_EQ(empties, 0);
    }
}

TEST_F(BagTest, AFullBagIgnoresPutsUntilItIsEmptied) {
    Hold(3);
    bag->Put(4);
    bag->Put(1);
    bag->Put(-3);  // not even a lowering one
    EXPECT_EQ(bag->value(), 5);
    EXPECT_EQ(fulls, 1);
    EXPECT_EQ(bag->Take(), 5);
    EXPECT_FALSE(bag->isFull());
    EXPECT_EQ(bag->value(), 0);
    EXPECT_EQ(empties, 1);
    bag->Put(2);
    EXPECT_EQ(bag->value(), 2) << "puts count again after the take";
}

TEST_F(BagTest, TakingAnEmptyBagStillRaisesOnEmpty) {
    Hold(0);
    EXPECT_EQ(bag->Take(), 0);
    EXPECT_EQ(empties, 1);
}

TEST_F(BagTest, SavedValuesComeBackUnderTheirKeyWithoutSignals) {
    Hold(5);
    bag->SaveValues("Hunter", "Island0", 3);
    EXPECT_EQ(w.store.GetInt("HunterIsland0Bagvalue3", -1), 5);

    // Dropping to 1 first proves that the 5 read below comes from the store.
    Hold(1);
    bag->LoadValues("Hunter", "Island0", 3);
    EXPECT_EQ(bag->value(), 5);
    EXPECT_TRUE(bag->isFull()) << "a loaded value equal to the capacity is full";
    bag->LoadValues("Hunter", "Island0", 4);  // no such key: the current value stays
    EXPECT_EQ(bag->value(), 5);
    EXPECT_TRUE(bag->isFull());
    w.store.SetInt("HunterIsland0Bagvalue5", 2);
    bag->LoadValues("Hunter", "Island0", 5);
    EXPECT_EQ(bag->value(), 2);
    EXPECT_FALSE(bag->isFull());
    EXPECT_EQ(fulls + empties, 0);
    EXPECT_EQ(w.log.Count(Level::Warning), 0);
}

TEST_F(BagTest, ASavedValueBeyondTheCapacityIsReportedAndClamped) {
    for (auto [saved, loaded] : {std::pair{9, 5}, std::pair{-2, 0}}) {
        SCOPED_TRACE(saved);
        // Cleared on each pass, so the warning found must come from this load and not the one
        // before.
        w.log.entries.clear();
        w.store.SetInt("HunterIsland0Bagvalue0", saved);
        bag->LoadValues("Hunter", "Island0", 0);
        EXPECT_EQ(bag->value(), loaded);
        EXPECT_EQ(bag->isFull(), loaded == 5);
        EXPECT_TRUE(w.log.Contains(Level::Warning, "\"HunterIsland0Bagvalue0\" is outside 0 to 5"));
    }
}

}  // namespace
