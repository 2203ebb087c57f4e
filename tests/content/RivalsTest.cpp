// Rivals on the game's own scene: the computer teams buy at their markets, sail and conquer
// through the same markets, ships and islands as the player; without `rivals` they never do.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/GameWorld.h"
#include "economy/GlobalStorage.h"
#include "economy/Ship.h"
#include "engine/store/SqliteStore.h"
#include "entities/LivingCharacter.h"
#include "flow/CountDisplay.h"
#include "flow/GameManager.h"
#include "flow/Level.h"
#include "host/scene/GameObject.h"
#include "presentation/ObjectUIPointer.h"
#include "rivals/Rivals.h"
#include "support/TempFolder.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

namespace {

// Index of Red in the per-team vectors: the ledger's rows, the fighter counts, and the rivals'
// purchases and launches.
constexpr std::size_t kRed = static_cast<std::size_t>(TeamType::Red);

// Level 1 (Blue and Red) with rivals tuned by `tune`, played as level 1.
std::function<void(GameContent&)> TwoIslesWith(std::function<void(RivalStats&)> tune) {
    // `tune` is captured by value, so the returned function outlives this call and can set up more
    // than one world. A failed assertion here leaves just the lambda; the test itself runs on.
    return [tune](GameContent& c) {
        ASSERT_FALSE(c.levels.empty());
        c.levels.resize(1);
        // Starts from the default stats, so a test names just the fields it cares about. The
        // assignment below is what switches rivals on for the level.
        RivalStats stats;
        if (tune) tune(stats);
        c.levels[0].rivals = stats;
    };
}

// Null when there is no archipelago or it carries no Rivals component; the test without rivals
// relies on the second case.
Rivals* RivalsOf(const GameWorld& w) {
    IslandGenerator* g = w.archipelago();
    return g ? g->GetComponent<Rivals>() : nullptr;
}

// Counts the living troops and characters on the island that belong to its current owner, leader
// included. A crew at sea is not counted, and after a conquest the number is the new owner's.
int Army(const Island& island) {
    int n = 0;
    for (const auto* list : {&island.allyTroops(), &island.allyCharacters()})
        for (const LivingCharacter* c : *list)
            if (c && !c->destroyed() && c->team == island.team) ++n;
    return n;
}

// Runs until `done` holds, a second at a time, `limit` seconds at most.
template <class Done>
bool RunUntil(GameWorld& w, float limit, Done done) {
    // The condition is checked before each second, so one that already holds costs no game time. A
    // limit of 20 gives up to 20 checks here.
    for (float t = 0; t < limit; t += 1) {
        if (done()) return true;
        w.RunSeconds(1);
    }
    // One more check, for a condition that came true during the last second.
    return done();
}

// Searches by the ship's team, not by island position, and gives null when no island has a Red
// ship.
Ship* RedShip(const GameWorld& w) {
    for (Island* i : w.islands())
        if (Ship* s = i->_ship(); s && s->team == TeamType::Red) return s;
    return nullptr;
}

}  // namespace

TEST(RivalsTest, ARivalWithGoldBuysAtItsMarketAndKeepsItsReserve) {
    GameWorld w(TwoIslesWith([](RivalStats& s) {
        // A grace period far beyond the five seconds played keeps the army ashore, so a change in
        // its size comes from purchases, and a target of 100 stays out of reach.
        s.gracePeriod = 1e6f;
        s.targetArmy = 100;
        s.decisionInterval = 1;
        s.meatShort = 0;
        s.reserve = 30;
    }));
    w.Load();
    w.Step();
    ASSERT_NE(RivalsOf(w), nullptr);
    Island& red = *w.islands()[1];
    ASSERT_EQ(red.team, TeamType::Red);
    // Both baselines are read at the same moment, so anything bought in the first frame drops out
    // of both differences.
    const int before = Army(red);
    const int boughtBefore = RivalsOf(w)->purchases()[kRed];
    const int price = w.content.tuning.prices.fighterPrice;
    // With a price of 50 this is 179 gold: two purchases leave 79, and a third would leave 29, one
    // short of the reserve. The third therefore has to wait for gold from the depots.
    w.parts.ledger->resourses[kRed][static_cast<std::size_t>(ResourceType::Gold)] = 3 * price + 29;
    w.RunSeconds(5);
    // At least three fighters (the depots bring in more meanwhile), never below the reserve.
    const int bought = RivalsOf(w)->purchases()[kRed] - boughtBefore;
    EXPECT_GE(bought, 3);
    EXPECT_LE(bought, 5);
    // Compares two independent tallies, the rivals' own count and the people standing on the
    // island.
    EXPECT_EQ(Army(red), before + bought) << "each purchase is a fighter at Red's market";
    EXPECT_GE(w.parts.ledger->resourses[kRed][static_cast<std::size_t>(ResourceType::Gold)], 30);
    EXPECT_EQ(w.log.Count(LogSink::Level::Error), 0) << w.Errors();
}

TEST(RivalsTest, WithoutRivalsAComputerTeamNeverBuysNorSails) {
    GameWorld w([](GameContent& c) { c.levels.resize(1); });
    w.Load();
    // Read before the first frame: loading alone has already settled this flag.
    EXPECT_FALSE(w.archipelago()->othersConquer);
    w.Step();
    EXPECT_EQ(RivalsOf(w), nullptr);
    Island& red = *w.islands()[1];
    const int before = Army(red);
    // Plenty of gold, so poverty cannot be the reason that nothing is bought.
    w.parts.ledger->resourses[kRed][static_cast<std::size_t>(ResourceType::Gold)] = 5000;
    w.RunSeconds(120);
    EXPECT_EQ(Army(red), before);
    ASSERT_NE(RedShip(w), nullptr);
    EXPECT_FALSE(RedShip(w)->controlled());
    EXPECT_EQ(w.islands()[0]->team, TeamType::Blue);
}

TEST(RivalsTest, NoCrossingStartsBeforeTheGracePeriodEnds) {
    GameWorld w(TwoIslesWith([](RivalStats& s) {
        // An army of one and no margin are enough to attack, which leaves the grace period as the
        // condition under test. The checks fall at 38 and 42 seconds, two either side of its end.
        s.gracePeriod = 40;
        s.minArmy = 1;
        s.attackMargin = 0;
    }));
    w.Load();
    w.RunSeconds(38);
    ASSERT_NE(RivalsOf(w), nullptr);
    EXPECT_EQ(RivalsOf(w)->launches()[kRed], 0);
    EXPECT_FALSE(RedShip(w)->controlled());
    w.RunSeconds(4);
    EXPECT_EQ(RivalsOf(w)->launches()[kRed], 1) << "the margin was met all along";
}

TEST(RivalsTest, ARivalBoardsSailsLandsAndTakesAnUndefendedBlueIsland) {
    GameWorld w(TwoIslesWith([](RivalStats& s) {
        s.gracePeriod = 5;
        s.minArmy = 4;
    }));
    w.Load();
    Island& blue = *w.islands()[0];
    Island& red = *w.islands()[1];
    const int army = Army(red);
    // Already above the minimum army of 4, so the crossing need not wait for purchases.
    ASSERT_GE(army, 5);
    Ship* ship = RedShip(w);
    ASSERT_NE(ship, nullptr);
    Rivals& rivals = *RivalsOf(w);
    EXPECT_TRUE(w.archipelago()->othersConquer);
    // Counters rather than flags, so a loss announced twice would fail the test too.
    int wins = 0, losses = 0;
    w.parts.game->onGameWin.AddListener([&] { ++wins; });
    w.parts.game->onGameLose.AddListener([&] { ++losses; });
    ASSERT_TRUE(RunUntil(w, 20, [&] { return ship->autopiloted(); })) << "it boarded";
    EXPECT_TRUE(red.heldAwake()) << "its people board although the camera is elsewhere";
    ASSERT_TRUE(RunUntil(w, 15, [&] {
        return !rivals.crossings().empty() &&
               rivals.crossings()[0].phase == Rivals::Crossing::Phase::Sailing;
    }));
    EXPECT_EQ(Army(red), 0) << "the whole army is aboard";
    // At least, not exactly: `army` was counted at load, and Red may have bought fighters before
    // sailing.
    EXPECT_GE(static_cast<int>(ship->chars().size()), army);
    ASSERT_NE(ship->_pointer.get(), nullptr);
    EXPECT_TRUE(ship->_pointer->gameObject().activeSelf()) << "the player sees it coming";
    const Vector3 start = ship->transform().position();
    ASSERT_TRUE(RunUntil(w, 150, [&] { return !ship->autopiloted(); })) << "it landed";
    // Together with the next check this tells a real crossing from an autopilot that merely
    // switched off at home.
    EXPECT_GT(glm::length(ship->transform().position() - start), 10.0f) << "it sailed";
    EXPECT_EQ(w.archipelago()->GetClosestIsland(ship->transform().position()), &blue);
    bool warned = false;
    for (const auto& e : w.log.entries) warned |= e.text.find("Red lands on") != std::string::npos;
    EXPECT_TRUE(warned);
    ASSERT_TRUE(RunUntil(w, 60, [&] { return blue.team == TeamType::Red; }))
        << "the player alone cannot hold the island";
    EXPECT_TRUE(RunUntil(w, 15, [&] { return !w.parts.game->gameOn(); }))
        << "Blue's last island and its player are gone: the game is lost";
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(wins, 0);
    EXPECT_EQ(w.log.Count(LogSink::Level::Error), 0) << w.Errors();
}

// Blue's last island is spared while the player is away from it, also when the player left
// after the rival set sail for it: the crossing turns home, and the island stays Blue's.
TEST(RivalsTest, ARivalBoundForBluesLastIslandTurnsHomeWhenThePlayerLeavesIt) {
    GameWorld w(TwoIslesWith([](RivalStats& s) {
        s.gracePeriod = 5;
        s.minArmy = 4;
    }));
    w.Load();
    Island& blue = *w.islands()[0];
    Island& red = *w.islands()[1];
    Rivals& rivals = *RivalsOf(w);
    // Testing for empty first keeps the index valid while no crossing exists.
    ASSERT_TRUE(RunUntil(w, 40, [&] {
        return !rivals.crossings().empty() &&
               rivals.crossings()[0].phase == Rivals::Crossing::Phase::Sailing;
    }));
    ASSERT_EQ(rivals.crossings()[0].to, &blue);
    Ship* blueShip = blue._ship();
    ASSERT_NE(blueShip, nullptr);
    blueShip->Sail();  // the player boards
    // Accepts a crossing that was dropped or one now bound for Red's island; the log line checked
    // below then requires an actual turn.
    ASSERT_TRUE(RunUntil(w, 10, [&] {
        return rivals.crossings().empty() || rivals.crossings()[0].to == &red;
    })) << "the crossing turned";
    bool turned = false;
    for (const auto& e : w.log.entries) turned |= e.text == "Red turns for " + red.name();
    EXPECT_TRUE(turned);
    // Long enough for the ship to get home and for a second launch to show itself if one were
    // coming.
    w.RunSeconds(120);
    EXPECT_EQ(blue.team, TeamType::Blue) << "nobody took the island the player had left";
    EXPECT_TRUE(rivals.landings().empty());
    // Turning home does not count as a launch, so the original crossing is the one counted.
    EXPECT_EQ(rivals.launches()[kRed], 1) << "no second crossing for the spared island";
    EXPECT_GT(Army(red), 3) << "the crew is home again";
    EXPECT_EQ(w.log.Count(LogSink::Level::Error), 0) << w.Errors();
}

TEST(RivalsTest, AGameSavedWithARivalArmyAtSeaResumesWithThatArmyHome) {
    TempFolder dir("rivals-resume");
    ASSERT_FALSE(dir.path().empty());
    const std::filesystem::path file = dir.path() / "save.db";
    // Kept in a variable because the saving world and the resuming world must be set up alike.
    const auto tuning = TwoIslesWith([](RivalStats& s) {
        s.gracePeriod = 5;
        s.minArmy = 4;
    });
    std::vector<int> fighters;
    std::vector<std::vector<int>> ledger;
    int atSea = 0;
    {
        // Declared before the world, so the store is destroyed after the world that uses it. The
        // enclosing scope ends both before the file is opened again.
        SqliteStore::Opened opened = SqliteStore::Open(file);
        ASSERT_TRUE(opened.store) << opened.message;
        GameWorld w(tuning);
        w.UseStore(*opened.store);
        w.Load();
        Ship* ship = RedShip(w);
        ASSERT_TRUE(RunUntil(w, 40, [&] {
            const auto& c = RivalsOf(w)->crossings();
            return !c.empty() && c[0].phase == Rivals::Crossing::Phase::Sailing;
        }));
        w.RunSeconds(3);
        ASSERT_TRUE(ship->autopiloted());
        atSea = static_cast<int>(ship->chars().size());
        ASSERT_GT(atSea, 3);
        // The pause writes the save; the counts and the ledger are read right after it, with no
        // frame between, so they match the file.
        w.scene.NotifyPause(true);
        fighters = w.parts.fighterCounter->counts;
        ledger = w.parts.ledger->resourses;
        EXPECT_EQ(w.log.Count(LogSink::Level::Error), 0) << w.Errors();
    }
    ASSERT_EQ(fighters.size(), 4u);
    EXPECT_EQ(fighters[kRed], atSea) << "the crew counts as Red's army, once";

    SqliteStore::Opened opened = SqliteStore::Open(file);
    ASSERT_TRUE(opened.store) << opened.message;
    GameWorld w(tuning);
    w.UseStore(*opened.store);
    w.Load();
    // Compared before any frame runs, since a frame could already bring deliveries or purchases.
    EXPECT_EQ(w.parts.ledger->resourses, ledger);
    w.Step();  // the counters recount on their first frame
    EXPECT_EQ(w.parts.fighterCounter->counts, fighters) << "nothing lost, nothing doubled";
    // Army sees just the people ashore, so equality with the crew's size shows that all of them
    // were put back on land.
    EXPECT_EQ(Army(*w.islands()[1]), atSea) << "the crew is back at its island";
    ASSERT_NE(RedShip(w), nullptr);
    EXPECT_FALSE(RedShip(w)->controlled()) << "the ship lies at its island again";
    // The crossing itself is not resumed: the rival starts again with none under way.
    EXPECT_TRUE(RivalsOf(w)->crossings().empty());
    EXPECT_EQ(w.log.Count(LogSink::Level::Error), 0) << w.Errors();
}
