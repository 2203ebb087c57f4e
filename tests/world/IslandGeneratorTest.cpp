/*
 * Runs whole levels through GameScene and checks how their islands are ordered, owned, populated,
 * switched on and off, saved and counted towards victory. A case first prepares the scene options
 * and the store, then calls Load, which builds the archipelago from them, and then reads the
 * archipelago, the store, the log and the events. Values meant for a resumed game must therefore
 * be stored before Load. Two numberings are in play: hierarchyIslands() gives the level's own
 * order and islands() the shuffled one. Teams, stored counts and expectations go by the shuffled
 * position, and Order translates between the two.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "economy/Market.h"
#include "flow/GameManager.h"
#include "flow/Level.h"
#include "host/scene/GameObject.h"
#include "presentation/CamController.h"
#include "support/GameScene.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

namespace {

using Islands = std::vector<Island*>;

// Position of each shuffled island among the level's islands (hierarchy order).
std::vector<int> Order(const GameScene& g) {
    const Islands hierarchy = g.hierarchyIslands();
    std::vector<int> order;
    // An island missing from the hierarchy would give std::find's end, and so an index equal to
    // the hierarchy's size. That number fails the comparisons with 0 to 3 instead of passing
    // unnoticed.
    for (Island* island : g.archipelago()->islands())
        order.push_back(static_cast<int>(std::find(hierarchy.begin(), hierarchy.end(), island) -
                                         hierarchy.begin()));
    return order;
}

// Marks the store as holding a game to resume and writes the order as a count plus one key per
// entry. The count is a separate argument so that it can disagree with the entries; a negative one
// leaves the count key out while the entries are still written.
void StoreOrder(GameScene& g, int count, const std::vector<int>& indexes) {
    g.store.SetInt("load", 1);
    if (count >= 0) g.store.SetInt("indexCount", count);
    for (std::size_t i = 0; i < indexes.size(); ++i)
        g.store.SetInt("indexesIndex" + std::to_string(i), indexes[i]);
}

// Uses the same form of a count plus numbered keys: {3, 2, 1, 0} stores a count of 4 and four
// entries. An empty vector still stores a count of 0, so the count key exists even then.
void StoreFighters(GameScene& g, const std::vector<int>& counts) {
    g.store.SetInt("CountDisplayFightercountCount", static_cast<int>(counts.size()));
    for (std::size_t t = 0; t < counts.size(); ++t)
        g.store.SetInt("CountDisplayFightercount" + std::to_string(t), counts[t]);
}

TEST(IslandGeneratorTest,
     ANewGameShufflesTheIslandsGivesTeamsByPositionAndStoresTheOrderUnflushed) {
    std::set<std::vector<int>> orders;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        GameScene g({.seed = seed});
        g.Load();
        const std::vector<int> order = Order(g);
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        // Has to stop the test on failure, because the loop below indexes order up to 3.
        ASSERT_EQ(sorted, (std::vector<int>{0, 1, 2, 3})) << "a permutation of the level's islands";
        orders.insert(order);

        EXPECT_EQ(g.store.GetInt("indexCount", -1), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(g.store.GetInt("indexesIndex" + std::to_string(i), -1),
                      order[static_cast<std::size_t>(i)]);
        // GetInt already sees the new values, while flushed() shows what has gone through a flush.
        // The pair of checks tells a plain write from one that was flushed straight away.
        EXPECT_FALSE(g.store.flushed().contains("indexCount"))
            << "written at once, flushed with the next save";

        const Islands& islands = g.archipelago()->islands();
        for (std::size_t i = 0; i < islands.size(); ++i) {
            // The enum's values serve as positions: 0 is Blue, 1 is Red and 2 is Yellow. Whichever
            // island the shuffle puts at position 1 is therefore Red.
            EXPECT_EQ(islands[i]->team, static_cast<TeamType>(i));
            ASSERT_NE(islands[i]->_market(), nullptr);
            EXPECT_EQ(islands[i]->_market()->team, static_cast<TeamType>(i))
                << "furnished in its team";
        }
    }
    // Four islands have 24 possible orders, so twelve seeds may repeat some. Asking for at least
    // four different ones leaves room for repeats, yet fails if the order is fixed.
    EXPECT_GT(orders.size(), 3u) << "the order depends on the draw";

    std::vector<std::vector<int>> again;
    // Each run builds its own scene, so nothing left over from the first can make the second order
    // equal.
    for (int run = 0; run < 2; ++run) {
        GameScene g({.seed = 5});
        g.Load();
        again.push_back(Order(g));
    }
    EXPECT_EQ(again[0], again[1]) << "the same seed gives the same archipelago";
}

TEST(IslandGeneratorTest, AResumedGameRestoresTheStoredOrderAndThePositionalTeams) {
    GameScene g;
    StoreOrder(g, 4, {2, 0, 3, 1});
    g.store.SetInt("2Team", 1);  // Red had taken Yellow's starting island
    g.Load();
    EXPECT_EQ(Order(g), (std::vector<int>{2, 0, 3, 1}));
    const Islands& islands = g.archipelago()->islands();
    // Position 2 is Yellow although the store named team 1 for it. Loading goes by position and
    // also overwrites the stored value, which is why the key reads 2 afterwards.
    EXPECT_EQ(islands[2]->team, TeamType::Yellow);
    EXPECT_EQ(g.store.GetInt("2Team", -1), 2);
    EXPECT_EQ(g.log.Count(LogSink::Level::Warning), 0);
}

TEST(IslandGeneratorTest, AResumedGameWithoutAStoredOrderKeepsTheHierarchyOrder) {
    GameScene g;
    // Sets the resume flag without any order keys. A missing order is accepted silently, unlike a
    // malformed one, which is reported as a warning.
    g.store.SetInt("load", 1);
    g.Load();
    EXPECT_EQ(Order(g), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(g.log.Count(LogSink::Level::Warning), 0);
}

TEST(IslandGeneratorTest,
     AStoredOrderThatIsNotAPermutationOfTheIslandsIsReportedAndTheHierarchyOrderUsed) {
    struct Case {
        const char* what;
        int count;
        std::vector<int> indexes;
    };
    // The first three cases have the right count but bad entries; the last two have the wrong
    // count. {2, 0, 1} and {4, 3, 2, 1, 0} are valid permutations of three and five, so they are
    // rejected only when measured against the level's own four islands.
    const Case cases[] = {
        {"a repeated island", 4, {0, 1, 1, 3}},
        {"an island beyond the level", 4, {0, 1, 2, 7}},
        {"a negative index", 4, {0, -1, 2, 3}},
        {"fewer islands than the level", 3, {2, 0, 1}},
        {"more islands than the level", 5, {4, 3, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameScene g;
        StoreOrder(g, c.count, c.indexes);
        g.Load();
        EXPECT_TRUE(g.log.Contains(LogSink::Level::Warning,
                                   "is not a permutation of the level's 4 islands"));
        EXPECT_TRUE(g.log.Contains(LogSink::Level::Warning, "using the hierarchy order"));
        EXPECT_EQ(Order(g), (std::vector<int>{0, 1, 2, 3}));
        // A bad order costs the player the saved arrangement but not the game: play goes on and
        // nothing is logged as an error.
        EXPECT_TRUE(g.game->gameOn());
        EXPECT_EQ(g.log.Count(LogSink::Level::Error), 0);
    }
}

TEST(IslandGeneratorTest, ResumedFightersComeBackOnTheirTeamsIslandsAndAShortCountArrayMeansNone) {
    struct Case {
        const char* what;
        std::vector<int> counts;
        // A stored count includes the leader, so 3 means one leader and two troops, 1 means a
        // leader alone and 0 means nobody. Position 0 has a leader even without a count, because
        // the player stands there.
        std::vector<std::size_t> leaders, troops;  // per position
    };
    const Case cases[] = {
        {"a count per team", {3, 2, 1, 0}, {1, 1, 1, 0}, {2, 1, 0, 0}},
        {"only Blue's count", {3}, {1, 0, 0, 0}, {2, 0, 0, 0}},
        {"no counts", {}, {1, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameScene g;
        // No island keeps its hierarchy index in this order, so fighters handed out by hierarchy
        // instead of by position would land on the wrong islands.
        StoreOrder(g, 4, {1, 3, 0, 2});
        StoreFighters(g, c.counts);
        g.Load();
        const Islands& islands = g.archipelago()->islands();
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(islands[i]->allyCharacters().size(), c.leaders[i]);
            EXPECT_EQ(islands[i]->allyTroops().size(), c.troops[i]);
        }
        EXPECT_NE(g.level()->_player, nullptr) << "the player is always made";
        EXPECT_TRUE(g.game->gameOn());
    }
}

TEST(IslandGeneratorTest,
     PopulatingGivesTheFirstIslandOnlyThePlayerInANewGameAndReadsEachPositionWhenResumed) {
    {
        // The expected numbers follow from a fighter count of 2: 2 * 1 hunters, 2 * 1.5 = 3
        // miners, 2 * 2 = 4 deer, and two fighters made up of a leader and one troop.
        GameScene g(
            {.fighters = {2, 3}, .hunterPercent = 1, .minerPercent = 1.5f, .deerPercent = 2});
        g.Load();
        const Islands& islands = g.archipelago()->islands();
        EXPECT_TRUE(islands[0]->hunters().empty());
        EXPECT_TRUE(islands[0]->miners().empty());
        EXPECT_TRUE(islands[0]->allyTroops().empty());
        EXPECT_EQ(islands[0]->allyCharacters().size(), 1u);
        EXPECT_EQ(islands[0]->deers().size(), 4u);
        for (std::size_t i = 1; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(islands[i]->hunters().size(), 2u);
            EXPECT_EQ(islands[i]->miners().size(), 3u);
            EXPECT_EQ(islands[i]->deers().size(), 4u);
            EXPECT_EQ(islands[i]->allyCharacters().size(), 1u) << "the leader";
            EXPECT_EQ(islands[i]->allyTroops().size(), 1u);
        }
    }
    {
        GameScene g;
        StoreOrder(g, 4, {3, 2, 1, 0});
        // The three counts run differently over the positions, so mixed-up keys or positions show.
        // Position 3 expects 4 hunters, 1 miner and 6 deer, and position 0 expects 1, 4 and 0. In
        // a resumed game the first island gets its stored hunters and miners as well.
        for (int i = 0; i < 4; ++i) {
            g.store.SetInt(std::to_string(i) + "hunterCount", i + 1);
            g.store.SetInt(std::to_string(i) + "minerCount", 4 - i);
            g.store.SetInt(std::to_string(i) + "deerCount", 2 * i);
        }
        g.Load();
        const Islands& islands = g.archipelago()->islands();
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(islands[i]->hunters().size(), i + 1);
            EXPECT_EQ(islands[i]->miners().size(), 4 - i);
            EXPECT_EQ(islands[i]->deers().size(), 2 * i);
        }
    }
}

TEST(IslandGeneratorTest,
     IslandsSwitchOnWithin40AndOffBeyond60OfTheCameraAndKeepTheirStateBetween) {
    GameScene g({.levels = {{.islands = {{0, 0, 0}, {500, 0, 0}}}}});
    g.Load();
    IslandGenerator* a = g.archipelago();
    // The limits are kept squared, 40 * 40 and 60 * 60, so a new limit assigned to these fields
    // after loading must be squared too.
    EXPECT_EQ(a->enableDistance, 1600.0f) << "squared when the level was built";
    EXPECT_EQ(a->disableDistance, 3600.0f);
    Island* island = g.hierarchyIslands()[0];  // at the origin
    Island* far = g.hierarchyIslands()[1];

    // x is the distance from the island, which the loop puts on the camera's z axis.
    struct Step {
        float x;
        bool on;
    };
    // The camera stands 100 above: only x and z count.
    const Step steps[] = {{50, true},  {60, true}, {61, false}, {50, false},
                          {40, false}, {39, true}, {0, true}};
    // The steps depend on their order, since between the limits the island keeps its last state:
    // 50 is on at first, but off after 61 has switched it off. Both limits are exclusive: 60 still
    // leaves it on and 40 still leaves it off.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.x);
        g.camera->transform().SetPosition({0, 100, s.x});
        g.Step();
        EXPECT_EQ(island->islandEnabled(), s.on);
        EXPECT_FALSE(far->islandEnabled());
    }
}

TEST(IslandGeneratorTest,
     GetTypePercentIsOneForATeamsOnlyIslandZeroForOneOfSeveralAndMinusOneForNone) {
    GameScene g;
    g.Load();
    IslandGenerator* a = g.archipelago();
    const Islands& islands = a->islands();
    EXPECT_EQ(a->GetTypePercent(*islands[1]), 1.0f) << "Red's only island";
    // Moves position 2 from Yellow to Red, which gives Red two islands and Yellow none; the checks
    // below rest on this.
    islands[2]->team = TeamType::Red;
    EXPECT_EQ(a->GetTypePercent(*islands[1]), 0.0f) << "one of Red's two islands";
    EXPECT_EQ(a->GetTypePercent(*islands[2]), 0.0f);
    EXPECT_EQ(a->GetTypePercent(*islands[3]), 1.0f);

    // Created outside the level, so it is not among the archipelago's islands and its own team
    // does not count as a holding.
    Island& stray = g.scene.CreateObject("Stray").AddComponent<Island>();
    stray.team = TeamType::Yellow;  // Yellow holds nothing now
    EXPECT_EQ(a->GetTypePercent(stray), -1.0f);
}

TEST(IslandGeneratorTest, TheGameIsWonWhenOneTeamIsLeftWhicheverTeamThatIs) {
    struct Case {
        const char* what;
        std::vector<TeamType> teams;
        // Indexed by team, not by island: Red holding only position 2 still sets entry 1.
        std::vector<bool> live;
        bool won;
    };
    using T = TeamType;
    const Case cases[] = {
        {"two teams left", {T::Blue, T::Blue, T::Red, T::Blue}, {true, true, false, false}, false},
        {"Blue holds everything",
         {T::Blue, T::Blue, T::Blue, T::Blue},
         {true, false, false, false},
         true},
        {"Red holds everything",
         {T::Red, T::Red, T::Red, T::Red},
         {false, true, false, false},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameScene g;
        g.Load();
        IslandGenerator* a = g.archipelago();
        EXPECT_EQ(a->liveIslands, (std::vector<bool>{true, true, true, true}));
        for (std::size_t i = 0; i < 4; ++i) a->islands()[i]->team = c.teams[i];
        // The teams were written straight into the islands, so the recount and the verdict that
        // follows from it have to be asked for.
        a->PopuleteAlive();
        EXPECT_EQ(a->liveIslands, c.live);
        EXPECT_EQ(g.game->gameOn(), !c.won);
        EXPECT_EQ(std::count(g.events.begin(), g.events.end(), "win"), c.won ? 1 : 0);
    }

    GameScene three({.levels = {{.islands = {{0, 0, 0}, {200, 0, 0}, {0, 0, 200}}}}});
    three.Load();
    three.archipelago()->PopuleteAlive();
    EXPECT_EQ(three.archipelago()->liveIslands, (std::vector<bool>{true, true, true}))
        << "one entry per island";
}

// Where computer teams conquer too, one of them left holding every island has beaten Blue.
TEST(IslandGeneratorTest, WhereComputerTeamsConquerOneOfThemHoldingEveryIslandIsALoss) {
    using T = TeamType;
    // The second member names the event expected, and an empty one means that play goes on.
    for (const auto& [teams, outcome] :
         {std::pair{std::vector<T>{T::Red, T::Red, T::Red, T::Red}, "lose"},
          std::pair{std::vector<T>{T::Blue, T::Blue, T::Blue, T::Blue}, "win"},
          std::pair{std::vector<T>{T::Blue, T::Red, T::Red, T::Red}, ""}}) {
        SCOPED_TRACE(outcome);
        GameScene g;
        g.Load();
        IslandGenerator* a = g.archipelago();
        // With this flag set, four Red islands end in "lose"; the test above leaves it alone and
        // gets "win" for the same islands.
        a->othersConquer = true;
        for (std::size_t i = 0; i < 4; ++i) a->islands()[i]->team = teams[i];
        a->PopuleteAlive();
        EXPECT_EQ(g.game->gameOn(), std::string(outcome).empty());
        EXPECT_EQ(std::count(g.events.begin(), g.events.end(), "win"),
                  std::string(outcome) == "win" ? 1 : 0);
        EXPECT_EQ(std::count(g.events.begin(), g.events.end(), "lose"),
                  std::string(outcome) == "lose" ? 1 : 0);
    }
}

TEST(IslandGeneratorTest, TheClosestIslandTakesTheEarlierOnATieAndNeedsTwoIslands) {
    // Different seeds let either island come first, so the tie has to follow the shuffled order
    // and not the hierarchy.
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        GameScene g({.levels = {{.islands = {{-40, 0, 0}, {40, 0, 0}}}}, .seed = seed});
        g.Load();
        IslandGenerator* a = g.archipelago();
        EXPECT_EQ(a->GetClosestIsland({0, 0, 0}), a->islands()[0]);
        // Both islands are equally far away, 40 along x and 30 along z, and the height of 7 adds
        // the same to both. At x = -1 the distances are 39 and 41, so the nearer one wins again.
        EXPECT_EQ(a->GetClosestIsland({0, 7, 30}), a->islands()[0]) << "still a tie";
        EXPECT_EQ(a->GetClosestIsland({35, 0, 0}), g.hierarchyIslands()[1]);
        EXPECT_EQ(a->GetClosestIsland({-1, 0, 0}), g.hierarchyIslands()[0]);
    }
    // A lone island is not returned even for a point right at its position, so callers must expect
    // null.
    GameScene one({.levels = {{.islands = {{0, 0, 0}}}}});
    one.Load();
    EXPECT_EQ(one.archipelago()->GetClosestIsland({0, 0, 0}), nullptr);
}

TEST(IslandGeneratorTest, GetMarketsListsEachIslandsMarketInShuffledOrder) {
    GameScene g;
    g.Load();
    const std::vector<Market*> markets = g.archipelago()->GetMarkets();
    const Islands& islands = g.archipelago()->islands();
    ASSERT_EQ(markets.size(), islands.size());
    for (std::size_t i = 0; i < islands.size(); ++i) {
        EXPECT_NE(markets[i], nullptr);
        EXPECT_EQ(markets[i], islands[i]->_market());
        EXPECT_TRUE(markets[i]->transform().IsChildOf(islands[i]->transform()));
    }
}

TEST(IslandGeneratorTest, SaveWritesEveryIslandUnderItsPositionWithItsCurrentOwner) {
    GameScene g;
    g.Load();
    const Islands& islands = g.archipelago()->islands();
    islands[2]->team = TeamType::Red;  // taken by Red
    g.archipelago()->Save();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const std::string p = std::to_string(i);
        // The current owner is written, so position 2 gives 1 for Red, while the others still give
        // their own position.
        EXPECT_EQ(g.store.GetInt(p + "Team", -1), i == 2 ? 1 : i);
        EXPECT_EQ(g.store.GetInt(p + "hunterCount", -1),
                  static_cast<int>(islands[static_cast<std::size_t>(i)]->hunters().size()));
        EXPECT_EQ(g.store.GetInt(p + "deerCount", -1),
                  islands[static_cast<std::size_t>(i)]->deerCount());
    }
    // Neither Load nor Save flushes the store; a caller who needs the values kept has to flush it.
    EXPECT_EQ(g.store.flushCount(), 0);
}

TEST(IslandGeneratorTest, ALevelWithNoIslandsOrTooManyIsReportedAndNotPlayed) {
    struct Case {
        const char* what;
        std::vector<Vector3> islands;
        const char* error;
    };
    const Case cases[] = {
        {"no islands", {}, "the level has no Island among its children"},
        {"five islands",
         {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {300, 0, 0}, {400, 0, 0}},
         "the level has 5 islands, but a level holds at most four"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameScene g({.levels = {{.islands = c.islands}}});
        g.Load();
        EXPECT_TRUE(g.log.Contains(LogSink::Level::Error, c.error));
        EXPECT_TRUE(g.archipelago()->islands().empty());
        EXPECT_FALSE(g.game->gameOn());
        // Frames still run after a refused level, so the per-frame work has to cope with an empty
        // archipelago.
        g.Step(3);
    }
}

}  // namespace
