/*
 * Exercises an Island inside a whole test scene: filling it from fresh or saved counts, listing
 * troops and changing owner, answering nearest-target queries, placing landing spots, switching
 * off and on, and saving. The fixture staffs a scene and steps it before the test body; the body
 * then spawns, lands, kills or removes characters and reads the island's lists, team, log or
 * store. Tests that need several starting states, or an island that has not been staffed, build a
 * scene of their own. Ties in the nearest-target tests go to the earlier entry, so the order in
 * which characters are spawned and landed is part of what is tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "economy/Market.h"
#include "entities/LimitlessHarvester.h"
#include "entities/LivingCharacter.h"
#include "entities/LivingDeer.h"
#include "entities/LivingPlayer.h"
#include "entities/Storage.h"
#include "host/render/Renderer.h"
#include "host/scene/GameObject.h"
#include "presentation/Column.h"
#include "presentation/ObjectPooler.h"
#include "support/IslandScene.h"
#include "world/Island.h"

namespace {

// Compares the straight-line distance between the points, not each axis, and a distance of exactly
// eps still passes.
bool Near(Vector3 a, Vector3 b, float eps = 1e-4f) { return Math::Magnitude(a - b) <= eps; }

// Counts entries whose level and whole text both match, for tests where the number of repeats
// matters and not just the presence of a message.
int Count(const CapturingLogSink& log, LogSink::Level level, const std::string& text) {
    int n = 0;
    for (const auto& e : log.entries)
        if (e.level == level && e.text == text) ++n;
    return n;
}

// GoogleTest builds a new fixture for each test, so spawns, saved keys and log entries in the
// scene never carry over from one test to the next.
class IslandTest : public ::testing::Test {
protected:
    // The options let derived fixtures pick the number of islands or a nav mesh. They have to
    // arrive here because the scene is built with the fixture, before SetUp runs.
    explicit IslandTest(IslandSceneOptions options = {}) : w(options) {}
    // Staffing comes before the step, so test bodies start with a scene that has already run once
    // with its staff in place.
    void SetUp() override {
        w.StaffAll();
        w.Step();
    }
    // Positions stand for teams in these tests: 0 is Blue, 1 Red, 2 Yellow and 3 Pink.
    Island& island(int i) { return *w.islands[static_cast<std::size_t>(i)].island; }

    IslandScene w;
};

// ---- population ---------------------------------------------------------------------------

TEST_F(IslandTest, NewGameCountsRoundHalvesToEven) {
    struct Case {
        int fighters, hunters, miners, deer;
    };
    // 0.8 / 0.5 / 1.2 per fighter: 5.6 -> 6, 3.5 -> 4, 8.4 -> 8; 7.2 -> 7, 4.5 -> 4, 10.8 -> 11;
    // 4.8 -> 5, 3 -> 3, 7.2 -> 7; 8.8 -> 9, 5.5 -> 6, 13.2 -> 13.
    for (const Case c :
         {Case{7, 6, 4, 8}, Case{9, 7, 4, 11}, Case{6, 5, 3, 7}, Case{11, 9, 6, 13}}) {
        // A new scene for each case keeps one case's people and log entries out of the next.
        IslandScene scene;
        scene.StaffAll();
        Island& red = *scene.islands[1].island;
        // The checks below expect exactly the lower number, so the upper one acts as an exclusive
        // bound and leaves a single possible draw.
        red.minMaxFighterCount = {c.fighters, c.fighters + 1};
        // The -1 asks for a new game: worker and deer counts come from the fighter count and not
        // from the store.
        red.LoadConstantPeople(-1);
        SCOPED_TRACE(c.fighters);
        EXPECT_EQ(red.hunters().size(), static_cast<std::size_t>(c.hunters));
        EXPECT_EQ(red.miners().size(), static_cast<std::size_t>(c.miners));
        EXPECT_EQ(red.deerCount(), c.deer);
        EXPECT_EQ(red.deers().size(), static_cast<std::size_t>(c.deer));
        red.SpawnFighters(false, 0);
        // This has to be an ASSERT, since the next lines index the first element and would read
        // past an empty list.
        ASSERT_EQ(red.allyCharacters().size(), 1u);  // the leader
        EXPECT_EQ(red.allyCharacters()[0]->_type, LivingType::PlayerFighter);
        EXPECT_EQ(red.allyCharacters()[0]->transform().parent(), &red.transform());
        // The leader is part of the fighter count, so 7 fighters make 1 leader and 6 followers.
        EXPECT_EQ(red.allyTroops().size(), static_cast<std::size_t>(c.fighters - 1));
        for (LivingCharacter* f : red.allyTroops()) {
            EXPECT_EQ(f->team, TeamType::Red);
            EXPECT_EQ(f->transform().parent(), red._fighterParent);
            EXPECT_EQ(f->currIsland(), &red);
        }
        for (LivingCharacter* h : red.hunters())
            EXPECT_EQ(h->transform().parent(), red._workerParent);
        // The streamed text is evaluated only when the check fails, which is when the log has an
        // entry; calling front() on an empty log would be undefined.
        EXPECT_TRUE(scene.log.entries.empty()) << scene.log.entries.front().text;
    }
}

TEST_F(IslandTest, FirstIslandOfANewGameHasThePlayerAloneAndAHerd) {
    Island& blue = island(0);
    // With 7 fighters the herd is 7 * 1.2 = 8.4, rounded to 8. The same number yields no workers
    // and no followers on the player's first island.
    blue.minMaxFighterCount = {7, 8};
    blue.LoadConstantPlayerPeople(-1);
    EXPECT_TRUE(blue.hunters().empty());
    EXPECT_TRUE(blue.miners().empty());
    EXPECT_EQ(blue.deers().size(), 8u);
    LivingPlayer* player = blue.SpawnPlayeredFighters(false, 0);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->team, TeamType::Blue);
    ASSERT_EQ(blue.allyCharacters().size(), 1u);
    EXPECT_EQ(blue.allyCharacters()[0], player);
    EXPECT_TRUE(blue.allyTroops().empty());
}

TEST_F(IslandTest, ResumedGameReadsSavedCountsAndAbsentOnesAreZero) {
    // Saved keys start with the island's position, so the leading 1 here matches the argument
    // passed to LoadConstantPeople below.
    w.store.SetInt("1hunterCount", 2);
    w.store.SetInt("1minerCount", 3);
    w.store.SetInt("1deerCount", 5);
    island(1).LoadConstantPeople(1);
    EXPECT_EQ(island(1).hunters().size(), 2u);
    EXPECT_EQ(island(1).miners().size(), 3u);
    EXPECT_EQ(island(1).deers().size(), 5u);
    island(0).LoadConstantPlayerPeople(0);  // nothing saved for position 0
    EXPECT_TRUE(island(0).hunters().empty());
    EXPECT_TRUE(island(0).miners().empty());
    EXPECT_TRUE(island(0).deers().empty());
}

TEST_F(IslandTest, ResumedFighterCounts) {
    struct Case {
        int saved;
        std::size_t leaders, fighters;
    };
    // The saved number includes the leader: 4 gives one leader and three fighters, 1 gives a
    // leader alone, and 0 gives nobody, not even a leader.
    for (const Case c : {Case{0, 0, 0}, Case{1, 1, 0}, Case{4, 1, 3}}) {
        IslandScene scene;
        scene.StaffAll();
        Island& red = *scene.islands[1].island;
        red.SpawnFighters(true, c.saved);
        SCOPED_TRACE(c.saved);
        EXPECT_EQ(red.allyCharacters().size(), c.leaders);
        EXPECT_EQ(red.allyTroops().size(), c.fighters);
    }
    // The player's saved count includes the player.
    LivingPlayer* player = island(0).SpawnPlayeredFighters(true, 3);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(island(0).allyTroops().size(), 2u);
    EXPECT_EQ(island(0).allyCharacters().size(), 1u);
}

TEST_F(IslandTest, PopulatingAnUnstaffedIslandSaysWhatIsMissing) {
    // This scene is deliberately left without StaffAll; the fixture's own scene is already staffed
    // and could not show these errors.
    IslandScene scene;
    Island& red = *scene.islands[1].island;
    red.minMaxFighterCount = {7, 8};
    red.LoadConstantPeople(-1);
    red.SpawnFighters(false, 0);
    EXPECT_TRUE(red.hunters().empty());
    EXPECT_TRUE(red.allyTroops().empty());
    EXPECT_TRUE(scene.log.Contains(LogSink::Level::Error, "Island 'Island1' has no Market"));
    EXPECT_TRUE(scene.log.Contains(LogSink::Level::Error, "Island 'Island1' has no DeerStats"));
}

// ---- troop lists and the conquest test -----------------------------------------------------

TEST_F(IslandTest, AlliesAreListedByKind) {
    LivingCharacter* player = w.Spawn("Player", 0);
    LivingCharacter* leader = w.Spawn("PlayerFighter", 0);
    LivingCharacter* fighter = w.Spawn("Fighter", 0);
    LivingCharacter* hunter = w.Spawn("Hunter", 0);
    LivingCharacter* miner = w.Spawn("Miner", 0);
    Island& blue = island(0);
    // Player and PlayerFighter share one list, in the order they were spawned, while the other
    // kinds each have their own.
    EXPECT_EQ(blue.allyCharacters(), (std::vector<LivingCharacter*>{player, leader}));
    EXPECT_EQ(blue.allyTroops(), std::vector<LivingCharacter*>{fighter});
    EXPECT_EQ(blue.hunters(), std::vector<LivingCharacter*>{hunter});
    EXPECT_EQ(blue.miners(), std::vector<LivingCharacter*>{miner});
    // The leader is left out, so the checks that follow show each removal touching just the
    // character passed in.
    for (LivingCharacter* c : {player, fighter, hunter, miner}) blue.RemoveTroop(*c);
    EXPECT_EQ(blue.allyCharacters(), std::vector<LivingCharacter*>{leader});
    EXPECT_TRUE(blue.allyTroops().empty());
    EXPECT_TRUE(blue.hunters().empty());
    EXPECT_TRUE(blue.miners().empty());
    EXPECT_EQ(blue.team, TeamType::Blue);
}

TEST_F(IslandTest, ForeignWorkersAreRefusedAsInvalidTroops) {
    LivingCharacter* redHunter = w.Spawn("Hunter", 1);
    LivingCharacter* redMiner = w.Spawn("Miner", 1);
    // Clears what the setup and the spawns may have logged, so the count below covers the two
    // AddTroop calls alone.
    w.log.entries.clear();
    island(0).AddTroop(*redHunter);
    island(0).AddTroop(*redMiner);
    EXPECT_EQ(Count(w.log, LogSink::Level::Error, "Invalid Troop!!!"), 2);
    EXPECT_TRUE(island(0).hunters().empty());
    EXPECT_TRUE(island(0).miners().empty());
    // A refused worker must not end up among the attackers either, or it could count towards
    // taking the island.
    EXPECT_TRUE(island(0).enemyTroops().empty());
    EXPECT_EQ(island(0).team, TeamType::Blue);
}

TEST_F(IslandTest, AttackersTakeTheIslandOnlyWhenTheLastDefenderIsGone) {
    Island& red = island(1);
    LivingCharacter* defender = w.Spawn("Fighter", 1);
    LivingCharacter* leader = w.Spawn("PlayerFighter", 1);
    LivingCharacter* attacker = w.Spawn("Fighter", 0);
    // Land takes the island the character comes from and then the one it lands on, here from
    // Blue's to Red's.
    w.Land(*attacker, 0, 1);
    EXPECT_EQ(red.enemyTroops(), std::vector<LivingCharacter*>{attacker});
    EXPECT_EQ(red.team, TeamType::Red);
    red.RemoveTroop(*defender);
    EXPECT_EQ(red.team, TeamType::Red);  // the leader still stands
    // An attacker leaving raises no conquest test.
    red.RemoveTroop(*attacker);
    // Returning while the leader still stands must not change the owner, even though the defending
    // Fighter is already gone.
    red.AddTroop(*attacker);
    EXPECT_EQ(red.team, TeamType::Red);
    red.RemoveTroop(*leader);
    EXPECT_EQ(red.team, TeamType::Blue);
    // On conquest the attackers move from the enemy list to the ally list, so the new owner has
    // defenders straight away.
    EXPECT_EQ(red.allyTroops(), std::vector<LivingCharacter*>{attacker});
    EXPECT_TRUE(red.enemyTroops().empty());
    EXPECT_EQ(w.islands[1].column->_renderer->material()->name, "ColumnBlue");
}

class FourIslandTest : public IslandTest {
protected:
    // Four islands are needed so that two different teams can attack a third one at once.
    FourIslandTest() : IslandTest(IslandSceneOptions{.islands = 4}) {}
};

TEST_F(FourIslandTest, LeadersOfTheFirstListedAttackerWinTheIsland) {
    Island& red = island(1);
    LivingCharacter* defender = w.Spawn("Fighter", 1);
    LivingCharacter* pinkFighter = w.Spawn("Fighter", 3);
    LivingCharacter* yellowLeader = w.Spawn("PlayerFighter", 2);
    // The Pink fighter lands before the Yellow leader, so a rule based on landing order alone
    // would give the island to Pink.
    w.Land(*pinkFighter, 3, 1);
    w.Land(*yellowLeader, 2, 1, {2, 0, 0});
    EXPECT_EQ(red.team, TeamType::Red);
    red.RemoveTroop(*defender);  // the last ally Fighter dies
    // Enemy leaders are considered before enemy fighters, which is why Yellow wins despite landing
    // second.
    EXPECT_EQ(red.team, TeamType::Yellow);
    EXPECT_EQ(red.allyCharacters(), std::vector<LivingCharacter*>{yellowLeader});
    // Every attacker present becomes an ally, including the one from the team that did not win.
    EXPECT_EQ(red.allyTroops(), std::vector<LivingCharacter*>{pinkFighter});
    EXPECT_TRUE(red.enemyCharacters().empty());
    EXPECT_TRUE(red.enemyTroops().empty());
}

TEST_F(IslandTest, AnEmptyIslandFallsToTheFirstAttackerThatLands) {
    LivingCharacter* attacker = w.Spawn("PlayerFighter", 0);
    // With no defender left to remove, the landing itself has to trigger the conquest test.
    w.Land(*attacker, 0, 1);
    EXPECT_EQ(island(1).team, TeamType::Blue);
    EXPECT_EQ(island(1).allyCharacters(), std::vector<LivingCharacter*>{attacker});
    // Conquest ignores its own team and calls without attackers.
    island(1).ConquerIsland(TeamType::Blue);
    island(1).ConquerIsland(TeamType::Yellow);
    EXPECT_EQ(island(1).team, TeamType::Blue);
}

// ---- target queries ------------------------------------------------------------------------

// Fighters of `pool` spawned on island `home` at the given local points, then landed on
// island 0 at those points (when home is not 0).
std::vector<LivingCharacter*> Place(IslandScene& w, const std::string& pool, int home,
                                    const std::vector<Vector3>& at) {
    // The result keeps the order of the given points, which lets callers name the expected winner
    // of a tie by its index.
    std::vector<LivingCharacter*> out;
    for (Vector3 p : at) {
        LivingCharacter* c = w.Spawn(pool, home);
        if (home != 0)
            w.Land(*c, home, 0, p);
        else
            c->transform().SetPosition(p);
        out.push_back(c);
    }
    return out;
}

TEST_F(IslandTest, DefendersAlwaysGetEnemyFightersBeforeEnemyLeaders) {
    LivingCharacter* defender = w.Spawn("Fighter", 0);
    auto leaders = Place(w, "PlayerFighter", 1, {{2, 0, 0}});
    auto fighters = Place(w, "Fighter", 1, {{30, 0, 0}, {0, 0, 30}, {0, 0, -29.9f}});
    ASSERT_EQ(island(0).enemyTroops().size(), 3u);
    // Tie at 30 keeps the earlier; the strictly nearer one wins.
    EXPECT_EQ(island(0).GetClosestEnemy(*defender), fighters[2]);
    // All three fighters are now 30 away, so the first one listed wins.
    fighters[2]->transform().SetPosition({0, 0, -30});
    EXPECT_EQ(island(0).GetClosestEnemy(*defender), fighters[0]);
    // Enemies are taken even when dead.
    fighters[0]->Harvest(1000, nullptr);
    EXPECT_EQ(island(0).GetClosestEnemy(*defender), fighters[0]);
    // Only once the fighters are off the list does the query fall back to leaders, and then to
    // null when those are gone too.
    for (LivingCharacter* f : fighters) island(0).RemoveTroop(*f);
    EXPECT_EQ(island(0).GetClosestEnemy(*defender), leaders[0]);
    island(0).RemoveTroop(*leaders[0]);
    EXPECT_EQ(island(0).GetClosestEnemy(*defender), nullptr);
}

TEST_F(IslandTest, AttackersSkipDestroyedDefenders) {
    auto troops = Place(w, "Fighter", 0, {{3, 0, 0}, {0, 0, 3}});
    auto leaders = Place(w, "PlayerFighter", 0, {{1, 0, 0}, {0, 0, 1}});
    LivingCharacter* attacker = Place(w, "Fighter", 1, {{0, 0, 0}})[0];
    // Distances are compared squared, so 3 units give 9. The fighters win over leaders just 1 unit
    // away, because for attackers too fighters come first.
    EXPECT_EQ(island(0).GetClosestEnemy(*attacker), troops[0]);  // tie at 9
    troops[0]->Harvest(1000, nullptr);
    EXPECT_EQ(island(0).GetClosestEnemy(*attacker), troops[1]);
    troops[1]->Harvest(1000, nullptr);
    EXPECT_EQ(island(0).GetClosestEnemy(*attacker), leaders[0]);  // tie at 1
    leaders[0]->Harvest(1000, nullptr);
    leaders[1]->Harvest(1000, nullptr);
    // With every defender destroyed the answer is null, unlike the defenders' query above, which
    // still returns dead enemies.
    EXPECT_EQ(island(0).GetClosestEnemy(*attacker), nullptr);
}

TEST_F(IslandTest, GetPlayerFindsALeaderOfTheCallersSideButNeverTheCaller) {
    auto leaders = Place(w, "PlayerFighter", 0, {{0, 0, 0}, {5, 0, 0}, {0, 0, 5}});
    auto attackers = Place(w, "PlayerFighter", 1, {{10, 0, 0}, {-10, 0, 0}});
    LivingCharacter* follower = Place(w, "Fighter", 0, {{0, 0, 0}})[0];
    EXPECT_EQ(island(0).GetPlayer(*follower), leaders[0]);
    // Without the skip, a leader would always find itself at distance 0. The other two are both 5
    // away, so the earlier one wins.
    EXPECT_EQ(island(0).GetPlayer(*leaders[0]), leaders[1]);  // itself skipped; tie at 25
    leaders[1]->Harvest(1000, nullptr);
    EXPECT_EQ(island(0).GetPlayer(*leaders[0]), leaders[2]);
    // The caller's side is chosen before distance: the fellow attacker is 20 away, while a living
    // Blue leader stands only 10 away.
    EXPECT_EQ(island(0).GetPlayer(*attackers[0]), attackers[1]);
    EXPECT_EQ(island(0).GetPlayer(*attackers[1]), attackers[0]);
}

TEST_F(IslandTest, MineDeerAndDepotQueries) {
    IslandParts& p = w.islands[0];
    LivingCharacter* miner = Place(w, "Miner", 0, {{0, 0, 8}})[0];
    // Mines at (-8, 0, 8) and (8, 0, 8): a tie keeps mine 0.
    EXPECT_EQ(island(0).GetClosestMine(*miner), p.mines[0]);
    // A shift of 0.01 makes the mine at x = 8 nearer, 7.99 against 8.01, which breaks the tie.
    miner->transform().SetPosition({0.01f, 0, 8});
    EXPECT_EQ(island(0).GetClosestMine(*miner), p.mines[1]);
    // A mine marked as targeted is left out of the search, so once both are marked the miner gets
    // null.
    p.mines[1]->Target(true);
    EXPECT_EQ(island(0).GetClosestMine(*miner), p.mines[0]);
    p.mines[0]->Target(true);
    EXPECT_EQ(island(0).GetClosestMine(*miner), nullptr);

    for (int i = 0; i < 3; ++i) island(0).SingleDeer();
    ASSERT_EQ(island(0).deers().size(), 3u);
    // Copies the list, so the indices below stay valid after a deer returns to its pool and leaves
    // the herd.
    const auto deer = island(0).deers();
    deer[0]->transform().SetPosition({4, 0, 0});
    deer[1]->transform().SetPosition({0, 0, 4});
    deer[2]->transform().SetPosition({0, 0, -5});
    LivingCharacter* hunter = Place(w, "Hunter", 0, {{0, 0, 0}})[0];
    EXPECT_EQ(island(0).GetClosestDeer(*hunter), deer[0]);
    // The first two deer are both 4 away; marking the winner as targeted hands the tie to the
    // second.
    deer[0]->Target(true);
    EXPECT_EQ(island(0).GetClosestDeer(*hunter), deer[1]);
    deer[1]->Harvest(1000, nullptr);  // a dead deer waits to be collected: still a target
    EXPECT_FALSE(deer[1]->destroyed());
    EXPECT_EQ(island(0).GetClosestDeer(*hunter), deer[1]);
    w.pooler->PoolDestroy("Deer", *deer[1]);  // collected: back in its pool, off the herd
    EXPECT_EQ(island(0).GetClosestDeer(*hunter), deer[2]);
    deer[2]->Target(true);
    EXPECT_EQ(island(0).GetClosestDeer(*hunter), nullptr);

    // Depots at (-6, 0, -6) meat and (6, 0, -6) gold.
    LivingCharacter* fighter = Place(w, "Fighter", 0, {{0, 0, 0}})[0];
    // A fighter is not bound to one resource, so both depots qualify at equal distance and the
    // first listed is returned.
    EXPECT_EQ(island(0).GetClosestStorage(*fighter), p.meatDepot);  // tie
    EXPECT_EQ(island(0).GetClosestStorage(*hunter), p.meatDepot);
    // The hunter now stands at the gold depot and must still be sent to the meat one: the resource
    // type filters before distance counts.
    hunter->transform().SetPosition({6, 0, -6});
    EXPECT_EQ(island(0).GetClosestStorage(*hunter), p.meatDepot);
    EXPECT_EQ(island(0).GetClosestStorage(*miner), p.goldDepot);
}

TEST(IslandQueryTest, AHunterOnAnIslandWithOnlyGoldDepotsFindsNone) {
    // The scene is built by hand because the depot's type is changed before StaffAll, and the
    // fixture would already have staffed it.
    IslandScene w;
    w.islands[0].meatDepot->_type = ResourceType::Gold;
    w.StaffAll();
    LivingCharacter* hunter = w.Spawn("Hunter", 0);
    LivingCharacter* miner = w.Spawn("Miner", 0, {5, 0, -6});
    EXPECT_EQ(w.islands[0].island->GetClosestStorage(*hunter), nullptr);
    EXPECT_EQ(w.islands[0].island->GetClosestStorage(*miner), w.islands[0].goldDepot);
}

// ---- landing spots -------------------------------------------------------------------------

class IslandNavTest : public IslandTest {
protected:
    // A single island is enough here; the nav mesh is what these tests add, since landing spots
    // are snapped to it.
    IslandNavTest() : IslandTest(IslandSceneOptions{.islands = 1, .navMesh = true}) {}
};

TEST_F(IslandNavTest, LandingSpotsAwayFromTheMeshStayAsComputed) {
    // Ship at (0, 0, 200): far from island 0's mesh, so nothing snaps.
    const Vector3 ship{0, 0, 200};
    // Each landing spot lies 4 units from the ship towards the given point: (10, 0, 200) is 10
    // along x, which gives (4, 0, 200).
    const auto spots = island(0).GetPointsOnCircle({{10, 0, 200}, {0, 0, 210}}, ship, false, 4);
    ASSERT_EQ(spots.size(), 2u);
    EXPECT_TRUE(Near(spots[0], {4, 0, 200}));
    EXPECT_TRUE(Near(spots[1], {0, 0, 204}));
    // One message is logged for each spot that finds no mesh, hence two for two points.
    EXPECT_EQ(Count(w.log, LogSink::Level::Message, "Didn't Hit Nav Mesh"), 2);
    w.log.entries.clear();
    // Boarding spots (reverse) are not reported.
    const auto boarding = island(0).GetPointsOnCircle({{10, 0, 200}}, ship, true, 4);
    ASSERT_EQ(boarding.size(), 1u);
    EXPECT_TRUE(Near(boarding[0], {6, 0, 200}));
    EXPECT_TRUE(w.log.entries.empty());
}

TEST_F(IslandNavTest, LandingSpotsSnapToTheGround) {
    const Vector3 ship{0, 0, 30};
    // (0, 0, 26) is 6 units off the ground's edge at z = 20: it snaps onto the mesh.
    const auto landing = island(0).GetPointsOnCircle({{0, 0, 10}, {3, 0, 10}}, ship, false, 4);
    ASSERT_EQ(landing.size(), 2u);
    // The two bounds together show the spot on the mesh but still close to the edge facing the
    // ship, not pulled far inland.
    EXPECT_LE(landing[0].z, 20.0f);
    EXPECT_GT(landing[0].z, 18.5f);
    EXPECT_NEAR(landing[0].x, 0, 0.3f);
    EXPECT_TRUE(w.log.entries.empty());
    // A boarding spot on the ground stays where it is (up to the mesh's own height).
    const auto boarding = island(0).GetPointsOnCircle({{0, 0, 10}}, ship, true, 4);
    ASSERT_EQ(boarding.size(), 1u);
    // 4 units from z = 10 towards the ship at z = 30 gives 14. The wider tolerance allows for the
    // height of the mesh.
    EXPECT_TRUE(Near(boarding[0], {0, 0, 14}, 0.3f));
}

// ---- switching and saving ------------------------------------------------------------------

TEST_F(IslandTest, SwitchingOffHidesTheIslandsOwnInhabitantsOnce) {
    Island& blue = island(0);
    std::vector<LivingCharacter*> own = {w.Spawn("Fighter", 0), w.Spawn("Player", 0),
                                         w.Spawn("Hunter", 0), w.Spawn("Miner", 0)};
    LivingCharacter* enemy = Place(w, "Fighter", 1, {{3, 0, 3}})[0];
    w.Spawn("Fighter", 0);  // keeps the island Blue
    blue.SingleDeer();
    blue.SingleDeer();
    ASSERT_EQ(blue.deers().size(), 2u);
    int reuses = 0;
    // Listeners are added after the spawning is done, so only the switching below is counted.
    for (LivingCharacter* c : own) c->onEntityReuse.AddListener([&] { ++reuses; });
    for (LivingDeer* d : blue.deers()) d->onEntityReuse.AddListener([&] { ++reuses; });
    enemy->onEntityReuse.AddListener([&] { ++reuses; });

    blue.EnableAI(false);
    EXPECT_FALSE(blue.islandEnabled());
    // Four own characters and two deer make 6; a seventh would mean that the enemy had been raised
    // as well.
    EXPECT_EQ(reuses, 6);
    for (LivingCharacter* c : own) EXPECT_FALSE(c->gameObject().activeSelf());
    EXPECT_EQ(w.ActiveDeer(0), 0);
    EXPECT_TRUE(enemy->gameObject().activeSelf());
    EXPECT_FALSE(w.islands[0].meatDepot->custumCollectionEnabled());
    EXPECT_FALSE(w.islands[0].goldDepot->custumCollectionEnabled());
    EXPECT_TRUE(w.islands[0].column->_renderer->enabled());  // the column stands in

    // Repeating the same state must do nothing, otherwise listeners would be told about a reuse
    // that did not happen.
    blue.EnableAI(false);  // no change: nothing is raised
    EXPECT_EQ(reuses, 6);

    blue.EnableAI(true);
    // Switching on raises the event once more for the same six, 6 + 6 = 12.
    EXPECT_EQ(reuses, 12);
    for (LivingCharacter* c : own) EXPECT_TRUE(c->gameObject().activeSelf());
    EXPECT_EQ(w.ActiveDeer(0), 2);
    EXPECT_TRUE(w.islands[0].goldDepot->custumCollectionEnabled());
    EXPECT_FALSE(w.islands[0].column->_renderer->enabled());
}

TEST_F(IslandTest, CameraBandSwitchesOffBeyondTheDisableDistanceAndOnWithinTheEnable) {
    // Squared 40 and 60, as the generator hands them over.
    struct Step {
        float distance;
        bool enabled;
    };
    // The order matters, since each step starts from the state the last one left. At 50, inside
    // the band, the island stays on the first time and off the second. The limits themselves
    // change nothing: 60 leaves it on and 40 leaves it off.
    for (const Step s :
         {Step{50, true}, Step{61, false}, Step{50, false}, Step{39, true}, Step{60, true},
          Step{60.01f, false}, Step{40, false}, Step{39.99f, true}}) {
        island(0).CheckEnableIsland({s.distance, 0, 0}, 40 * 40, 60 * 60);
        EXPECT_EQ(island(0).islandEnabled(), s.enabled) << "at " << s.distance;
    }
}

// ---- dead workers ----------------------------------------------------------------------

void Kill(LivingCharacter& c) { c.Harvest(c.fullValue, nullptr); }

// Hands out of `pool` on island `on` until the pool gives `body` back (the pools hold two).
LivingCharacter* SpawnUntil(IslandScene& w, const std::string& pool, int on,
                            const LivingCharacter* body) {
    // A try that yields another body has still spawned it on the island, so callers must allow for
    // that. Four tries go round a pool of two twice; null means the body never came back.
    for (int i = 0; i < 4; ++i)
        if (LivingCharacter* c = w.Spawn(pool, on); c == body) return c;
    return nullptr;
}

TEST_F(IslandTest, ADeadWorkerLeavesItsIslandsList) {
    Island& red = island(1);
    // The lists are held by reference, so the checks below see the island's current contents and
    // not a snapshot from before the deaths.
    const struct {
        const char* kind;
        const std::vector<LivingCharacter*>& list;
        const char* key;
    } cases[] = {{"Hunter", red.hunters(), "1hunterCount"}, {"Miner", red.miners(), "1minerCount"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        LivingCharacter* dead = w.Spawn(c.kind, 1);
        LivingCharacter* alive = w.Spawn(c.kind, 1);
        Kill(*dead);
        EXPECT_EQ(c.list, std::vector<LivingCharacter*>{alive});
        // Switched off and on, the island shows only the living.
        red.EnableAI(false);
        red.EnableAI(true);
        // A body still listed would be woken by the switch back on, so this catches a stale entry
        // that the list check might miss.
        EXPECT_FALSE(dead->gameObject().activeSelf());
        // Handed out again on its own island it is listed once, and saved once.
        ASSERT_EQ(SpawnUntil(w, c.kind, 1, dead), dead);
        EXPECT_EQ(std::count(c.list.begin(), c.list.end(), dead), 1);
        // The living worker may have been handed out again on the way to the dead one; a size of 2
        // shows that it was not listed twice either.
        EXPECT_EQ(c.list.size(), 2u);
        red.SaveIsland(1);
        // The default of -1 tells a missing key apart from a saved number.
        EXPECT_EQ(w.store.GetInt(c.key, -1), 2);
    }
}

TEST_F(IslandTest, ADeadWorkerHandedOutToAnotherTeamIsNotHiddenWithItsOldIsland) {
    Island& red = island(1);
    LivingCharacter* body = w.Spawn("Hunter", 1);
    w.Spawn("Hunter", 1);
    Kill(*body);
    // The same body now serves Blue, so a leftover entry in Red's list would let Red's island
    // switch it off.
    ASSERT_EQ(SpawnUntil(w, "Hunter", 0, body), body);
    EXPECT_EQ(body->team, TeamType::Blue);
    red.EnableAI(false);
    EXPECT_TRUE(body->gameObject().activeSelf()) << "Blue's hunter vanished with Red's island";
    EXPECT_EQ(island(0).hunters(), std::vector<LivingCharacter*>{body});
}

TEST_F(IslandTest, OffScreenDepotsShareTheirRateAmongTheLivingWorkersOnly) {
    Island& red = island(1);
    std::vector<LivingCharacter*> miners;
    for (int i = 0; i < 3; ++i) miners.push_back(w.Spawn("Miner", 1));
    Kill(*miners[0]);
    Storage& gold = *w.islands[1].goldDepot;
    const int before = gold.currValue();
    // Two miners at 15 s each: 5 gold at once and the next 7.5 s later (Red's depot keeps 2
    // of every 5); the dead one counted too would bring the next at 5 s.
    red.EnableAI(false);
    // Seven seconds at 60 steps each: only the first delivery has arrived, and Red keeps 2 of its
    // 5. Three sharers would deliver again at 5 s and show 4 here.
    w.Step(7 * 60);
    EXPECT_EQ(gold.currValue() - before, 2);
    // The eighth second passes the 7.5 s mark, so the second delivery adds another 2.
    w.Step(60);
    EXPECT_EQ(gold.currValue() - before, 4);
}

TEST_F(IslandTest, SavingWritesTeamWorkersTheHerdTargetAndDepots) {
    Island& red = island(1);
    red.minMaxFighterCount = {7, 8};
    red.LoadConstantPeople(-1);
    // Seven deer remain of the eight, so the saved number can show whether the target or the
    // living herd is written.
    w.pooler->PoolDestroy("Deer", *red.deers()[0]);  // one deer fewer alive
    red.SaveIsland(1);
    EXPECT_EQ(w.store.GetInt("1Team", -1), 1);
    EXPECT_EQ(w.store.GetInt("1hunterCount", -1), 6);
    EXPECT_EQ(w.store.GetInt("1minerCount", -1), 4);
    EXPECT_EQ(w.store.GetInt("1deerCount", -1), 8);  // the target
    EXPECT_TRUE(w.store.HasKey("1island0currValue"));
    EXPECT_TRUE(w.store.HasKey("1island1spawnIndex"));
    EXPECT_TRUE(w.store.HasKey("1island1coinStackPosZ1"));
    // The number after "island" is the depot's index; the island saves two depots, so nothing may
    // be written for index 2.
    EXPECT_FALSE(w.store.HasKey("1island2currValue"));
}

}  // namespace
