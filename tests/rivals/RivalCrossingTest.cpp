// The rivals' crossings on a real level: where the crew is put ashore, and which ship an
// island may sail with.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "content/GameContent.h"
#include "content/GameWorld.h"
#include "economy/GlobalStorage.h"
#include "economy/Market.h"
#include "economy/Ship.h"
#include "entities/LivingCharacter.h"
#include "host/nav/NavMesh.h"
#include "host/nav/NavMeshAgent.h"
#include "host/scene/Transform.h"
#include "host/services/Log.h"
#include "rivals/Rivals.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

namespace {

constexpr std::size_t kRed = static_cast<std::size_t>(TeamType::Red);

// Far Shore played alone: Blue on Anvil, Red on Spit, a long voyage between.
std::function<void(GameContent&)> FarShore() {
    return [](GameContent& c) {
        ASSERT_GE(c.levels.size(), 9u);
        c.levels = {c.levels[8]};
        // Listed the other way round, the start's draw gives the player Anvil.
        ASSERT_EQ(c.levels[0].islands.size(), 2u);
        std::swap(c.levels[0].islands[0], c.levels[0].islands[1]);
        RivalStats stats;
        stats.gracePeriod = 5;
        stats.minArmy = 4;
        stats.attackMargin = 0;
        stats.boardingWait = 40;  // the whole army aboard, from wherever it stands
        c.levels[0].rivals = stats;
    };
}

Rivals& RivalsOf(const GameWorld& w) { return *w.archipelago()->GetComponent<Rivals>(); }

Island& Of(const GameWorld& w, TeamType team) {
    for (Island* i : w.islands())
        if (i->team == team) return *i;
    ADD_FAILURE() << "no island of " << TeamTypeName(team);
    return *w.islands()[0];
}

int Army(const Island& island) {
    int n = 0;
    for (const auto* list : {&island.allyTroops(), &island.allyCharacters()})
        for (const LivingCharacter* c : *list)
            if (c && !c->destroyed() && c->team == island.team) ++n;
    return n;
}

// How often `c` stands in `island`'s lists of people.
long Listings(const Island& island, const LivingCharacter& c) {
    long n = 0;
    for (const auto* list : {&island.allyCharacters(), &island.enemyCharacters(),
                             &island.allyTroops(), &island.enemyTroops()})
        n += std::count(list->begin(), list->end(), &c);
    return n;
}

}  // namespace

// Off Anvil's north-west coast the landing zone reaches well beyond the ground: a crew put
// ashore where the hull first touches it would jump into the sea, out of the walkers' reach.
TEST(RivalCrossingTest, ACrewLandsOnlyOnGroundItCanWalk) {
    GameWorld w(FarShore());
    w.Load();
    Island& anvil = Of(w, TeamType::Blue);
    Island& spit = Of(w, TeamType::Red);
    ASSERT_EQ(anvil.name(), "Anvil");
    Ship* ship = spit._ship();
    Rivals& rivals = RivalsOf(w);
    ASSERT_TRUE(w.RunUntil(
        [&] {
            return !rivals.crossings().empty() &&
                   rivals.crossings()[0].phase == Rivals::Crossing::Phase::Sailing;
        },
        60))
        << "under way";
    const std::vector<LivingCharacter*> crew = ship->chars();
    ASSERT_GE(crew.size(), 4u);

    // Bow to Anvil's centre, a little short of the zone.
    const Vector3 centre = anvil.transform().position();
    const Vector3 out = Math::Normalized(Vector3{-0.67f, 0, 0.74f});
    NavMeshAgent* hull = ship->gameObject().GetComponent<NavMeshAgent>();
    ASSERT_NE(hull, nullptr);
    ASSERT_TRUE(hull->Warp(centre + out * 40.0f));
    ship->transform().SetForward(-out);
    w.Step();
    ASSERT_FALSE(ship->touchesCoast());
    ASSERT_TRUE(w.RunUntil([&] { return ship->touchesCoast(); }, 10)) << "in the zone";
    // Where it first touches, some crew member's landing spot has no walkers' ground within
    // the island's own snap.
    int offGround = 0;
    for (const LivingCharacter* m : crew) {
        Vector3 toward = centre - m->transform().position();
        toward.y = 0;
        const Vector3 spot =
            m->transform().position() + Math::Normalized(toward) * Ship::kJumpDistance;
        offGround += !NavMesh::SamplePosition(spot, 10);
    }
    ASSERT_GE(offGround, 1) << "the fixture needs a touch where landing at once strands someone";

    ASSERT_TRUE(w.RunUntil([&] { return !ship->autopiloted(); }, 20)) << "landed";
    ASSERT_TRUE(w.RunUntil(
        [&] {
            return std::all_of(crew.begin(), crew.end(), [](const LivingCharacter* m) {
                return m->_jumpState == JumpingState::None;
            });
        },
        5))
        << "ashore";
    ASSERT_EQ(rivals.landings().size(), 1u);
    EXPECT_EQ(rivals.landings()[0].island, &anvil);
    for (const LivingCharacter* m : crew) {
        const Vector3 at = m->transform().position();
        const NavMeshAgent* legs = m->gameObject().GetComponent<NavMeshAgent>();
        ASSERT_NE(legs, nullptr);
        EXPECT_TRUE(legs->isOnNavMesh()) << "at " << at.x << ", " << at.z;
        const auto ground = NavMesh::SamplePosition(at, 0.5f);
        EXPECT_TRUE(ground.has_value()) << "at " << at.x << ", " << at.z;
        EXPECT_FALSE(m->destroyed());
        EXPECT_EQ(m->currIsland(), &anvil);
        EXPECT_EQ(Listings(anvil, *m), 1) << "listed once, on Anvil";
        EXPECT_EQ(Listings(spit, *m), 0);
    }
    const auto stranded = std::count_if(
        w.log.entries.begin(), w.log.entries.end(),
        [](const auto& e) { return e.text.find("cannot be placed") != std::string::npos; });
    EXPECT_EQ(stranded, 0);
    EXPECT_EQ(w.log.Count(LogSink::Level::Error), 0) << w.Errors();
}

// Red's ship lies at Anvil's coast after a landing beaten off there: Spit's next army has
// no ship at home to board, so it does not sail, however often it outnumbers Anvil.
TEST(RivalCrossingTest, AnIslandWhoseShipLiesElsewhereLaunchesNoCrossing) {
    GameWorld w(FarShore());
    w.Load();
    Island& anvil = Of(w, TeamType::Blue);
    Island& spit = Of(w, TeamType::Red);
    ASSERT_EQ(anvil.name(), "Anvil");
    Ship* ship = spit._ship();
    Rivals& rivals = RivalsOf(w);
    ASSERT_TRUE(w.RunUntil([&] { return ship->autopiloted(); }, 30)) << "it boarded";
    // Anvil made strong enough to beat the landing off.
    Market* market = anvil._market();
    ASSERT_NE(market, nullptr);
    for (int i = 0; i < 20; ++i) market->SpawnFighter(market->transform().parent(), true);
    ASSERT_TRUE(w.RunUntil([&] { return rivals.crossings().empty(); }, 300))
        << "landed and beaten off";
    ASSERT_EQ(anvil.team, TeamType::Blue);
    ASSERT_EQ(w.archipelago()->GetClosestIsland(ship->transform().position()), &anvil);
    EXPECT_EQ(rivals.launches()[kRed], 1);
    // Spit rebuys, fast, an army well beyond Anvil's.
    rivals.stats.targetArmy = 60;
    rivals.stats.decisionInterval = 0.25f;
    w.parts.ledger->resourses[kRed][static_cast<std::size_t>(ResourceType::Gold)] = 10000;
    ASSERT_TRUE(w.RunUntil([&] { return Army(spit) >= Army(anvil) + 10; }, 60));
    w.RunSeconds(20);
    EXPECT_EQ(rivals.launches()[kRed], 1) << "no crossing without a ship at home";
    EXPECT_TRUE(rivals.crossings().empty());
    EXPECT_FALSE(ship->controlled());
    EXPECT_EQ(w.log.Count(LogSink::Level::Error), 0) << w.Errors();
}

// With no wait at all nobody is on deck when the ship would set out: it stays, with nobody
// lost on the way, and the island lets a while pass before it tries again.
TEST(RivalCrossingTest, AShipNobodyBoardedInTimeStaysAndTheIslandWaitsBeforeTheNext) {
    GameWorld w([](GameContent& c) {
        FarShore()(c);
        c.levels[0].rivals->boardingWait = 0;
    });
    w.Load();
    Island& spit = Of(w, TeamType::Red);
    Ship* ship = spit._ship();
    Rivals& rivals = RivalsOf(w);
    const Vector3 home = ship->transform().position();
    ASSERT_TRUE(w.RunUntil([&] { return rivals.launches()[kRed] == 1; }, 30));
    const int army = Army(spit);
    ASSERT_GE(army, 4);
    ASSERT_TRUE(w.RunUntil([&] { return rivals.crossings().empty(); }, 5)) << "it gave up";
    w.RunSeconds(20);
    EXPECT_EQ(rivals.launches()[kRed], 1) << "not every decision";
    EXPECT_FALSE(ship->controlled());
    EXPECT_LT(glm::length(ship->transform().position() - home), 2.0f) << "no empty ship sailed";
    EXPECT_EQ(Army(spit), army) << "everyone on the way to the deck is home again";
    EXPECT_TRUE(w.RunUntil([&] { return rivals.launches()[kRed] == 2; }, 15))
        << "it tries again after a while";
    EXPECT_EQ(w.log.Count(LogSink::Level::Error), 0) << w.Errors();
}
