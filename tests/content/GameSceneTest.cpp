/*
 * Builds whole games through GameWorld and compares the scene that results with the level data it
 * was built from. Each test loads the world and steps it once before reading it, because some of
 * what is checked, such as the strength bar, is drawn on the first frame. The short tests stop
 * there and look at staffing, pools, screens and footing on the navigation mesh. The long one
 * hangs listeners on the characters, the deer and the ledger after that first frame, lets the game
 * run, and judges the totals they gathered.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "content/GameWorld.h"
#include "content/scene/GameLayers.h"
#include "content/templates/CharacterTemplates.h"
#include "economy/GlobalStorage.h"
#include "economy/Market.h"
#include "economy/Ship.h"
#include "engine/nav/DetourNavigationWorld.h"
#include "entities/LivingCharacter.h"
#include "entities/LivingDeer.h"
#include "entities/LivingPlayer.h"
#include "entities/Storage.h"
#include "flow/CountDisplay.h"
#include "flow/GameManager.h"
#include "flow/Level.h"
#include "flow/StrengthSlider.h"
#include "host/nav/NavAgentKind.h"
#include "host/nav/NavMeshAgent.h"
#include "host/scene/GameObject.h"
#include "host/scene/LayerMask.h"
#include "host/ui/Text.h"
#include "presentation/ObjectPooler.h"
#include "presentation/ParticlePooler.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

namespace {

// Destroyed characters are passed over, so one still listed on its island does not count towards
// the staff.
int Count(const std::vector<LivingCharacter*>& list, LivingType type) {
    int n = 0;
    for (const LivingCharacter* c : list)
        if (c->_type == type && !c->destroyed()) ++n;
    return n;
}

// What a new game gives island i of n: a leader and fighters within its range, hunters and
// miners by its percentages, its deer.
void ExpectStaffed(const Island& island, const std::string& where) {
    const int leaders = Count(island.allyCharacters(), LivingType::PlayerFighter);
    const int fighters = Count(island.allyTroops(), LivingType::Fighter);
    EXPECT_EQ(leaders, 1) << where;
    // The leader counts towards the total; hunters and miners do not, as their numbers are worked
    // out from it.
    const int total = leaders + fighters;
    EXPECT_GE(total, island.minMaxFighterCount.x) << where;
    // The upper bound is exclusive: a range of 3 to 6 allows totals of 3, 4 and 5.
    EXPECT_LT(total, island.minMaxFighterCount.y) << where;
    // The percentage is a fraction of the total, rounded by nearbyint, which in the default mode
    // takes halves to the even number: 0.25 of 10 is 2.5 and gives 2, not 3. A different rounding
    // here would disagree with the game on such halves.
    EXPECT_EQ(static_cast<int>(island.hunters().size()),
              static_cast<int>(std::nearbyint(island.hunterPercent * static_cast<float>(total))))
        << where;
    EXPECT_EQ(static_cast<int>(island.miners().size()),
              static_cast<int>(std::nearbyint(island.minerPercent * static_cast<float>(total))))
        << where;
    EXPECT_GT(island.deerCount(), 0) << where;
    EXPECT_EQ(static_cast<int>(island.deers().size()), island.deerCount()) << where;
    for (const LivingCharacter* c : island.allyTroops())
        EXPECT_EQ(c->team, island.team) << where << ": " << c->name();
}

TEST(GameSceneTest, FullStartUpFromAnEmptyStore) {
    GameWorld w;
    // Stops the test at once when no level was read, since levels.front() further down needs at
    // least one.
    ASSERT_FALSE(w.content.levels.empty()) << "no level files were read";
    w.Load();
    w.Step();

    ASSERT_NE(w.parts.game, nullptr);
    EXPECT_TRUE(w.parts.game->gameOn());
    EXPECT_EQ(w.parts.levelText->text, "Level 1");
    EXPECT_TRUE(w.parts.screens[1]->activeInHierarchy()) << "the in-game display is shown";
    // activeSelf asks for each of these screens to be switched off itself; being hidden by an
    // inactive parent would not be enough. The shown screen is checked with activeInHierarchy for
    // the opposite reason: its parents must be on as well.
    for (int g : {0, 2, 3})
        EXPECT_FALSE(w.parts.screens[static_cast<std::size_t>(g)]->activeSelf()) << g;
    EXPECT_EQ(w.analytics.reports, (std::vector<double>{-1.0})) << "one game-start report";
    EXPECT_EQ(w.parts.strength->sliders().size(), 4u) << "the first recount drew the strength bar";
    EXPECT_NE(w.parts.strength->marker(), nullptr);
    EXPECT_EQ(w.parts.fighterCounter->_text->text, "1") << "the player alone";

    // Every pool the logic asks for.
    std::set<std::string> pools;
    // Only the names are gathered, and the check asks that the listed ones be present, so further
    // pools do no harm. The particle pools below are compared as a whole set, where an extra one
    // fails too.
    for (const auto& [name, queue] : w.parts.pooler->poolDictionary()) pools.insert(name);
    for (const char* name : {"Player", "PlayerFighter", "Fighter", "Hunter", "Miner", "Deer",
                             "Arrow", "BloodBlue", "BloodRed", "BloodYellow", "BloodPink"})
        EXPECT_TRUE(pools.count(name)) << name;
    std::set<std::string> feedbacks;
    for (const auto& [name, queue] : w.parts.particlePooler->poolDictionary())
        feedbacks.insert(name);
    EXPECT_EQ(feedbacks, (std::set<std::string>{"AnimatedGold", "AnimatedMeat", "AnimatedText"}));
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), 8);

    // The level: the first file's islands, the player alone on island 0.
    ASSERT_NE(w.level(), nullptr);
    const std::vector<Island*>& islands = w.islands();
    ASSERT_EQ(islands.size(), w.content.levels.front().islands.size());
    LivingPlayer* player = w.player();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->currIsland(), islands[0]);
    EXPECT_EQ(player->team, TeamType::Blue);
    EXPECT_EQ(player->gameObject().layer, GameLayers::kLeaders);
    ASSERT_NE(player->agent(), nullptr);
    EXPECT_TRUE(player->agent()->isOnNavMesh()) << "the player stands on the walkers' mesh";
    // The player is held among the leaders, so the troop list must be empty even though one
    // fighter is counted.
    EXPECT_EQ(Count(islands[0]->allyCharacters(), LivingType::Player), 1);
    EXPECT_TRUE(islands[0]->allyTroops().empty()) << "a new game starts the player alone";
    EXPECT_TRUE(islands[0]->hunters().empty());
    EXPECT_EQ(static_cast<int>(islands[0]->deers().size()), islands[0]->deerCount());

    // Starts at 1 because island 0 is the player's and has no staff in a new game. The other
    // islands take their team from their position, island 2 being team 2.
    for (std::size_t i = 1; i < islands.size(); ++i) {
        EXPECT_EQ(islands[i]->team, static_cast<TeamType>(i));
        ExpectStaffed(*islands[i], islands[i]->name());
    }
    // Everyone shown stands on a mesh (islands far from the camera are switched off on the
    // first frame, their people hidden).
    for (LivingCharacter* c : w.scene.FindObjectsOfType<LivingCharacter>())
        EXPECT_TRUE(c->agent() && c->agent()->isOnNavMesh())
            << c->name() << " of " << c->currIsland()->name();
    for (Island* island : islands)
        for (LivingDeer* d : island->deers())
            if (d->gameObject().activeInHierarchy()) {
                // Deer on switched-off islands are skipped by the condition above, as they need
                // not be on a mesh while hidden.
                EXPECT_TRUE(d->agent()->isOnNavMesh()) << island->name();
            }
    EXPECT_EQ(w.log.Count(LogSink::Level::Error), 0) << w.Errors();
}

// Every level file, built as the game builds it: a new game of level n.
TEST(GameSceneTest, EveryLevelFileStartsAGame) {
    // A throwaway world, never loaded, is enough to learn how many level files there are.
    const std::size_t levels = GameWorld().content.levels.size();
    ASSERT_GE(levels, 5u);
    for (std::size_t n = 1; n <= levels; ++n) {
        GameWorld w;
        // Must be set before Load, which picks the level from the store. The stored number counts
        // from 1 and the list from 0, so level 3 is checked against levels[2].
        w.memoryStore.SetInt("_level", static_cast<int>(n));
        w.Load();
        w.Step();
        const LevelData& data = w.content.levels[n - 1];
        const std::string where = data.file;
        ASSERT_NE(w.level(), nullptr) << where;
        EXPECT_EQ(w.level()->name(), data.name) << where;
        EXPECT_EQ(w.parts.levelText->text, "Level " + std::to_string(n)) << where;
        EXPECT_TRUE(w.systems.navigation().hasMesh(NavAgentKind::Walker)) << where;
        EXPECT_TRUE(w.systems.navigation().hasMesh(NavAgentKind::Ship)) << where;
        ASSERT_EQ(w.islands().size(), data.islands.size()) << where;
        for (Island* island : w.islands()) {
            // Matched by name, so the check does not depend on the scene and the file listing
            // their islands in the same order. The assertion after it keeps the end iterator from
            // being dereferenced.
            const auto it =
                std::find_if(data.islands.begin(), data.islands.end(),
                             [&](const LevelData::Island& d) { return d.name == island->name(); });
            ASSERT_NE(it, data.islands.end()) << where << ": " << island->name();
            const std::string at = where + ": " + island->name();
            EXPECT_NE(island->_market(), nullptr) << at;
            EXPECT_EQ(island->storages().size(), it->depots.size()) << at;
            EXPECT_EQ(island->limitless().size(), it->mines.size()) << at;
            EXPECT_EQ(island->flags().size(), it->flags.size()) << at;
            EXPECT_EQ(island->buildings().size(), it->buildings.size()) << at;
            // Holds both ways: a ship in the file must be built, and none may appear where the
            // file has none.
            EXPECT_EQ(island->_ship() != nullptr, it->ship.has_value()) << at;
            EXPECT_EQ(static_cast<int>(island->deers().size()), island->deerCount()) << at;
            if (island != w.islands()[0]) ExpectStaffed(*island, at);
        }
        ASSERT_NE(w.player(), nullptr) << where;
        EXPECT_EQ(w.player()->currIsland(), w.islands()[0]) << where;
        EXPECT_TRUE(w.player()->agent()->isOnNavMesh()) << where;
        for (LivingCharacter* c : w.scene.FindObjectsOfType<LivingCharacter>())
            EXPECT_TRUE(c->agent()->isOnNavMesh()) << where << ": " << c->name();
        EXPECT_EQ(w.log.Count(LogSink::Level::Error), 0) << where << "\n" << w.Errors();
        // Warnings count as failures here, so a level file that loads but draws a complaint does
        // not pass.
        EXPECT_EQ(w.log.Count(LogSink::Level::Warning), 0) << where;
    }
}

// Every object of a kind in the scene, shown or waiting in a pool.
template <class T>
std::vector<T*> Everything(const Scene& scene) {
    std::vector<T*> out;
    for (const auto& o : scene.objects())
        if (T* c = o->GetComponent<T>()) out.push_back(c);
    return out;
}

// Slow (five minutes of game time, about 18,000 frames): the only long run of the suite.
TEST(GameSceneSlowTest, ComputerIslandsKeepTheirEconomyGoingForFiveMinutes) {
    GameWorld w(GameWorld::AllAwakeThreeIslands);
    w.Load();
    w.Step();
    // A copy, so the positions used for the population and the final checks stay fixed for the
    // whole run.
    const std::vector<Island*> islands = w.islands();
    ASSERT_EQ(islands.size(), 3u);
    GlobalStorage& ledger = *w.parts.ledger;

    // Deaths and deer placements, from the first frame on.
    struct Death {
        std::string who;
        TeamType team;
        // The first column of the team's ledger row, its meat, read at the moment of death; by the
        // end of the run it may have changed.
        int meatLeft;
    };
    std::vector<Death> deaths;
    // Takes in the characters still waiting in the pools, so that one brought out later is already
    // being watched.
    const std::vector<LivingCharacter*> characters = Everything<LivingCharacter>(w.scene);
    for (LivingCharacter* c : characters)
        c->onDeath.AddListener([&deaths, &ledger, c] {
            deaths.push_back(
                {c->name(), c->team, ledger.resourses[static_cast<std::size_t>(c->team)][0]});
        });
    int deerKilled = 0, deerPlaced = 0;
    const std::vector<LivingDeer*> deer = Everything<LivingDeer>(w.scene);
    for (LivingDeer* d : deer) {
        d->onDeath.AddListener([&deerKilled] { ++deerKilled; });
        d->onSpawn.AddListener([&deerPlaced] { ++deerPlaced; });
    }
    std::vector<int> population;
    // Skips the player's island, so population[i - 1] belongs to islands[i].
    for (std::size_t i = 1; i < islands.size(); ++i)
        population.push_back(static_cast<int>(islands[i]->allyTroops().size() +
                                              islands[i]->hunters().size() +
                                              islands[i]->miners().size()));

    // Income: what the ledger gained, and the most each computer team's depots held.
    std::vector<std::vector<int>> gained(4, std::vector<int>(2, 0));
    std::vector<std::vector<int>> before = ledger.resourses;
    // Adds up rises only, so spending does not cancel income: meat going 10, 15, 12, 20 counts as
    // 5 + 0 + 8 = 13. The old table is replaced after every change, and a change in the number of
    // rows only resets the comparison.
    ledger.onValueChange.AddListener([&] {
        if (before.size() == ledger.resourses.size())
            for (std::size_t t = 0; t < before.size(); ++t)
                for (std::size_t r = 0; r < 2; ++r)
                    gained[t][r] += std::max(0, ledger.resourses[t][r] - before[t][r]);
        before = ledger.resourses;
    });
    std::vector<std::vector<int>> stocked(4, std::vector<int>(2, 0));
    // Runs in steps of one second so that the depots can be sampled 300 times; a single run to the
    // end would show only their final content. The highest value seen is kept for each team and
    // resource.
    for (int second = 0; second < 300; ++second) {
        w.RunSeconds(1);
        for (Island* island : islands)
            for (Storage* depot : island->storages()) {
                int& most = stocked[static_cast<std::size_t>(depot->team)]
                                   [static_cast<std::size_t>(depot->_type)];
                most = std::max(most, depot->currValue());
            }
    }

    // Listeners were hung only on the objects that existed at the start. Had a pool grown, the new
    // ones would be missing from the counts, and the checks below would mean less than they seem
    // to.
    EXPECT_EQ(Everything<LivingCharacter>(w.scene).size(), characters.size())
        << "the pools grew, so some characters were not watched";
    EXPECT_EQ(Everything<LivingDeer>(w.scene).size(), deer.size());
    // Comes before the check that nobody died, so a failure also tells whether the victim's team
    // still had meat.
    for (const Death& d : deaths)
        EXPECT_EQ(d.meatLeft, 0) << d.who << " of " << static_cast<int>(d.team)
                                 << " died with meat in its team's ledger";
    // The message is built only when the check fails, so deaths.front() is never reached with an
    // empty list.
    EXPECT_TRUE(deaths.empty()) << "nobody fights and meat is plentiful: " << deaths.size()
                                << " died, the first " << deaths.front().who;
    EXPECT_GT(deerKilled, 20) << "hunters shoot and collect deer";
    const int initialDeer =
        islands[0]->deerCount() + islands[1]->deerCount() + islands[2]->deerCount();
    // One placement for each deer the islands hold is not enough: with 30 deer in all, at least 51
    // placements are needed.
    EXPECT_GT(deerPlaced, initialDeer + 20) << "collected deer are replaced";
    for (std::size_t i = 1; i < islands.size(); ++i) {
        // The income tables are indexed by team and the population by island, hence the two
        // different indices in this loop.
        const auto t = static_cast<std::size_t>(islands[i]->team);
        const std::string where = islands[i]->name();
        EXPECT_GT(gained[t][0], 100) << where << ": meat paid into the ledger";
        EXPECT_GT(gained[t][1], 50) << where << ": gold paid into the ledger";
        EXPECT_GT(stocked[t][0], 0) << where << ": meat kept in the depots";
        EXPECT_GT(stocked[t][1], 0) << where << ": gold kept in the depots";
        // Compares the sum of the three groups, so it shows that nobody was lost or added overall,
        // not that each group kept its size.
        EXPECT_EQ(static_cast<int>(islands[i]->allyTroops().size() + islands[i]->hunters().size() +
                                   islands[i]->miners().size()),
                  population[i - 1])
            << where;
        EXPECT_GT(static_cast<int>(islands[i]->deers().size()), 0) << where;
    }
    EXPECT_EQ(w.log.Count(LogSink::Level::Error), 0) << w.Errors();
}

}  // namespace
