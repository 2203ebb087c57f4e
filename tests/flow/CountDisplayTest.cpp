/*
 * Checks how the per-team counters are stored, read back and recounted. The first fixture holds
 * one bare counter and an in-memory store, and feeds it counts or stored keys by hand, damaged
 * ones included. The second loads a whole game of four islands, changes who is listed where, then
 * calls Recalculate and compares the totals. The last test follows Blue's fighters from their
 * island onto a ship. In the results, index 0 is Blue and index 1 is Red.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "economy/Market.h"
#include "economy/Ship.h"
#include "entities/LivingCharacter.h"
#include "entities/LivingPlayer.h"
#include "flow/CountDisplay.h"
#include "flow/DisplayParent.h"
#include "flow/Level.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "host/services/MemoryStore.h"
#include "host/services/Store.h"
#include "host/ui/Text.h"
#include "support/GameScene.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

namespace {

// Install hands back the store that was in use, and TearDown puts it back before the members are
// destroyed, so the scene goes while the earlier store is already installed.
class CountDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = Store::Install(&store);
        // The scene owns the counter and `display` only points at it, so the pointer holds as long
        // as this scene is not loaded again.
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

// A key is the kind's prefix, then "countCount" for the length or "count" and the team index for
// an entry. Four counts therefore make five keys: for a Hunter, "CountDisplayHuntercountCount" = 4
// and "CountDisplayHuntercount0" = 5 up to "CountDisplayHuntercount3" = 2.
TEST_F(CountDisplayTest, SaveWritesTheLengthAndEveryEntryUnderTheKindsName) {
    struct Case {
        LivingType type;
        std::string prefix;
    };
    for (const Case& c : {Case{LivingType::Fighter, "CountDisplayFighter"},
                          Case{LivingType::Hunter, "CountDisplayHunter"},
                          Case{LivingType::Miner, "CountDisplayMiner"}}) {
        SCOPED_TRACE(c.prefix);
        // Each kind writes under its own prefix, so without this the keys would pile up and the
        // second kind would find 10 of them instead of 5.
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

// The stored length alone decides the size of the result. With length 3 and entries 0 and 2
// present, the missing entry 1 reads as 0, giving {7, 0, 4}. The Hunter's entry 1 must not fill
// that gap, and the four counts in memory must stay as they were.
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
    // Emptied first, so that the numbers read back can only have come from the store.
    display->counts.clear();
    EXPECT_EQ(display->GetLoad(), (std::vector<int>{2, 6, 1, 0}));
}

// The length is held between 0 and 4: a stored 7 reads four entries and a stored -3 reads none,
// each with a warning. The bounds 0 and 4 themselves are accepted in silence.
TEST_F(CountDisplayTest, AStoredLengthOutsideTheFourTeamsIsDamagedDataWarnedAndClamped) {
    CapturingLogSink log;
    LogSink* previous = Log::SetSink(&log);
    struct Case {
        int stored;
        std::size_t read;
        bool warned;
    };
    for (const Case& c : {Case{7, 4, true}, Case{-3, 0, true}, Case{4, 4, false}, Case{0, 0, false},
                          Case{2, 2, false}}) {
        SCOPED_TRACE(c.stored);
        log.entries.clear();
        store.DeleteAll();
        store.SetInt("CountDisplayFightercountCount", c.stored);
        // Eight entries are stored, more than any case may read, so a result of four comes from
        // the clamp and not from keys running out. Entry t holds t + 1, which shows that reading
        // starts at index 0.
        for (int t = 0; t < 8; ++t)
            store.SetInt("CountDisplayFightercount" + std::to_string(t), t + 1);
        const std::vector<int> loaded = display->GetLoad();
        ASSERT_EQ(loaded.size(), c.read);
        for (std::size_t t = 0; t < loaded.size(); ++t)
            EXPECT_EQ(loaded[t], static_cast<int>(t) + 1);
        EXPECT_EQ(log.Contains(
                      LogSink::Level::Warning,
                      "the saved \"CountDisplayFightercountCount\" is " + std::to_string(c.stored)),
                  c.warned);
        EXPECT_EQ(log.Count(LogSink::Level::Error), 0);
    }
    Log::SetSink(previous);
}

// An entry is held between 0 and 120, both allowed. The warning names the key, the stored value,
// the range and the number used instead, so 2147483647 is reported as replaced by 120.
TEST_F(CountDisplayTest, ASavedEntryBelowZeroOrBeyondAnyArmyIsDamagedDataWarnedAndClamped) {
    CapturingLogSink log;
    LogSink* previous = Log::SetSink(&log);
    struct Case {
        int stored, read;
        const char* warning;  // empty: none
    };
    const Case cases[] = {
        {-5, 0, "\"CountDisplayFightercount1\" is -5, outside 0 to 120 (damaged save); 0 is used"},
        {2147483647, 120,
         "\"CountDisplayFightercount1\" is 2147483647, outside 0 to 120 (damaged save); 120 is "
         "used"},
        {120, 120, ""},
        {0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        log.entries.clear();
        store.SetInt("CountDisplayFightercountCount", 4);
        for (int t = 0; t < 4; ++t) store.SetInt("CountDisplayFightercount" + std::to_string(t), 3);
        // Only entry 1 is changed. The 3s around it must come back untouched, which shows that one
        // damaged entry does not spoil the rest of the save.
        store.SetInt("CountDisplayFightercount1", c.stored);
        EXPECT_EQ(display->GetLoad(), (std::vector<int>{3, c.read, 3, 3}));
        // An empty text means the log must hold nothing at all, not merely lack this warning.
        if (*c.warning)
            EXPECT_TRUE(log.Contains(LogSink::Level::Warning, c.warning));
        else
            EXPECT_TRUE(log.entries.empty());
    }
    Log::SetSink(previous);
}

// Recounts over a whole game: a new game of four islands, in which each computer island has
// a leader and one Fighter and the player starts alone.
class CountDisplayRecountTest : public ::testing::Test {
protected:
    // The hunter and miner counters are empty until their parent's first frame, so the tests below
    // need this step before they can compare counts.
    void SetUp() override {
        g.Load();
        g.Step();  // the counters' parent's first frame
        ASSERT_TRUE(g.game != nullptr);
    }
    const std::vector<Island*>& islands() const { return g.archipelago()->islands(); }
    IslandGenerator& archipelago() const { return *g.archipelago(); }
    // The first Fighter listed on island i.
    LivingCharacter* FighterOn(std::size_t i) const {
        // Leaders are listed under allyCharacters, so this finds the ordinary Fighter. Callers
        // check for null before they use it.
        for (LivingCharacter* c : islands()[i]->allyTroops())
            if (c->_type == LivingType::Fighter) return c;
        return nullptr;
    }

    GameScene g;
};

// The fighter counter includes leaders and the player: Blue has the player alone, 1, and each
// other team has a leader and one Fighter, 2.
TEST_F(CountDisplayRecountTest, EachCounterCountsItsKindPerTeamAndShowsItsOwnTeam) {
    struct Case {
        const char* what;
        CountDisplay* counter;
        std::vector<int> counts;
    };
    // The player's first island has no workers in a new game; each other island has two of
    // each kind.
    const Case cases[] = {
        {"fighters, leaders and the player", g.fighterCounter, {1, 2, 2, 2}},
        {"hunters", g.hunterCounter, {0, 2, 2, 2}},
        {"miners", g.minerCounter, {0, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.counter->counts, c.counts);
        EXPECT_EQ(c.counter->_text->text, std::to_string(c.counts[0])) << "Blue's number";
    }

    // Blue's entry is 1 and Red's is 2, so the text can read "2" only if it follows `team` at the
    // recount.
    g.fighterCounter->team = TeamType::Red;
    g.fighterCounter->Recalculate(archipelago());
    EXPECT_EQ(g.fighterCounter->_text->text, "2");
}

// The island's list still holds the pointer, so the recount has to pass over it by the character's
// own state. Red drops from 2 to its leader, 1.
TEST_F(CountDisplayRecountTest, ADestroyedCharacterStillListedIsNotCounted) {
    LivingCharacter* red = FighterOn(1);
    ASSERT_NE(red, nullptr);
    red->DestroyPoolObject();  // given back to its pool without dying: still listed
    ASSERT_EQ(std::count(islands()[1]->allyTroops().begin(), islands()[1]->allyTroops().end(), red),
              1);
    g.fighterCounter->Recalculate(archipelago());
    EXPECT_EQ(g.fighterCounter->counts, (std::vector<int>{1, 1, 2, 2}));
}

// The recount goes by the character's team, not the island's, and does not remove repeats. Team 2
// has its leader, its Fighter at home and the same Fighter on Blue's island, which makes 3, while
// Blue stays at 1.
TEST_F(CountDisplayRecountTest, EnemiesOnAnIslandCountForTheirOwnTeamAndTwiceWhenListedTwice) {
    LivingCharacter* yellow = FighterOn(2);
    ASSERT_NE(yellow, nullptr);
    islands()[0]->AddTroop(*yellow);  // an intruder on Blue's island, still on its own list
    ASSERT_EQ(islands()[0]->enemyTroops().size(), 1u);
    g.fighterCounter->Recalculate(archipelago());
    EXPECT_EQ(g.fighterCounter->counts, (std::vector<int>{1, 2, 3, 2}));
    EXPECT_EQ(g.fighterCounter->_text->text, "1");
}

// The player is counted under Fighter, so asking for the player's own kinds gives zeros even
// though a player is present. The result still has four entries.
TEST_F(CountDisplayRecountTest, AnotherKindCountsNobody) {
    for (LivingType kind : {LivingType::Player, LivingType::PlayerFighter}) {
        SCOPED_TRACE(static_cast<int>(kind));
        g.fighterCounter->_searchType = kind;
        g.fighterCounter->Recalculate(archipelago());
        EXPECT_EQ(g.fighterCounter->counts, (std::vector<int>{0, 0, 0, 0}));
        EXPECT_EQ(g.fighterCounter->_text->text, "0");
    }
}

TEST_F(CountDisplayRecountTest, TheSavedCountsAreTheLastRecount) {
    g.fighterCounter->Save();
    EXPECT_EQ(g.fighterCounter->GetLoad(), (std::vector<int>{1, 2, 2, 2}));
    EXPECT_EQ(g.store.GetInt("CountDisplayFightercountCount", -1), 4);
}

// Blue has the player and two bought Fighters, 3 in all. That total must hold on land, while they
// jump aboard and once they stand on deck.
TEST(CountDisplayShipTest, ThePlayerAndFightersAboardAShipCountForTheirTeam) {
    GameScene g(GameScene::AtSea());
    g.Load();
    g.Step();
    Island& blue = *g.archipelago()->islands()[0];
    for (int i = 0; i < 2; ++i) blue._market()->SpawnFighter(blue._fighterParent, false);
    ASSERT_EQ(g.fighterCounter->counts, (std::vector<int>{3, 2, 0, 0}));

    Ship& ship = *blue._ship();
    // Setting off empties both of the island's lists at once, so from here the recount can reach
    // these three only through the ship.
    ship.Sail();
    ASSERT_EQ(ship.chars().size(), 2u);
    ASSERT_NE(ship._player(), nullptr);
    ASSERT_TRUE(blue.allyTroops().empty()) << "they left the island as they set off";
    ASSERT_TRUE(blue.allyCharacters().empty());
    g.fighterCounter->Recalculate(*g.archipelago());
    EXPECT_EQ(g.fighterCounter->counts, (std::vector<int>{3, 2, 0, 0}));
    EXPECT_EQ(g.fighterCounter->_text->text, "3");

    // True once the player and every fighter aboard have finished their jump.
    auto onDeck = [&] {
        if (ship._player()->_jumpState != JumpingState::OnShip) return false;
        for (const LivingCharacter* c : ship.chars())
            if (c->_jumpState != JumpingState::OnShip) return false;
        return true;
    };
    // The limit of 900 frames turns a jump that never ends into a failed check instead of an
    // endless loop.
    for (int f = 0; f < 900 && !onDeck(); ++f) g.Step();
    ASSERT_TRUE(onDeck());
    g.display->RecalculateCounts();
    EXPECT_EQ(g.fighterCounter->counts, (std::vector<int>{3, 2, 0, 0}));
}

}  // namespace
