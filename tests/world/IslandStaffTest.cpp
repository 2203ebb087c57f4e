/*
 * Checks how an island takes charge of its furniture, how it places and replaces deer, and how a
 * building wobbles. StaffAll makes the islands find their parts and paint them in their team, and
 * takes true for a resumed game. SingleDeer then looks for ground near the island's centre and
 * takes a deer from the pool, and PoolDestroy gives it back and so starts the wait for a
 * replacement. Time passes only through Step, at 60 frames a second, so waits are counted in
 * frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "economy/Market.h"
#include "economy/Ship.h"
#include "entities/LimitlessHarvester.h"
#include "entities/LivingDeer.h"
#include "entities/Storage.h"
#include "host/physics/BoxCollider.h"
#include "host/render/AnimationController.h"
#include "host/render/Renderer.h"
#include "host/scene/GameObject.h"
#include "host/scene/LayerMask.h"
#include "presentation/Column.h"
#include "presentation/Flag.h"
#include "presentation/ObjectPooler.h"
#include "presentation/Triggerer.h"
#include "support/IslandScene.h"
#include "world/Building.h"
#include "world/Island.h"

namespace {

// Leaves height out, because deer are spread over x and z and take their y from the ground.
float Flat(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Checks both halves of staffing: that the island has linked the part and that the part carries
// the team. Triggers hold a team of their own, so they are compared separately from their owners.
void ExpectPainted(const IslandParts& p, TeamType team, const std::string& teamName) {
    EXPECT_EQ(p.island->_market(), p.market);
    EXPECT_EQ(p.market->team, team);
    EXPECT_EQ(p.market->_triggerer->team, team);
    for (Storage* s : {p.meatDepot, p.goldDepot}) {
        EXPECT_EQ(s->team, team);
        EXPECT_EQ(s->_triggerer->team, team);
    }
    for (LimitlessHarvester* m : p.mines) EXPECT_EQ(m->team, team);
    EXPECT_EQ(p.island->_column, p.column);
    EXPECT_EQ(p.column->_renderer->material()->name, "Column" + teamName);
    EXPECT_EQ(p.island->_ship(), p.ship);
    EXPECT_EQ(p.ship->team, team);
    EXPECT_EQ(p.ship->_triggerer->team, team);
    for (Flag* f : p.flags) {
        EXPECT_EQ(f->_renderer->materials.at(1).name, "Flag" + teamName);  // at once
        EXPECT_EQ(f->_renderer->materials.at(0).name, "Pole");
        // Staffing swaps the flag's cloth directly, without setting off the "Change" animation.
        EXPECT_EQ(f->_animator->setCount("Change"), 0);
    }
}

TEST(IslandStaffTest, StaffingFindsTheFurnitureAndPaintsItInTheIslandsTeam) {
    IslandScene w;
    w.StaffAll();
    const IslandParts& red = w.islands[1];
    EXPECT_EQ(red.island->storages(), (std::vector<Storage*>{red.meatDepot, red.goldDepot}));
    EXPECT_EQ(red.island->limitless(), red.mines);
    EXPECT_EQ(red.island->flags(), red.flags);
    EXPECT_EQ(red.island->buildings(), std::vector<Building*>{red.building});
    ExpectPainted(red, TeamType::Red, "Red");
    ExpectPainted(w.islands[0], TeamType::Blue, "Blue");
    EXPECT_FALSE(w.store.HasKey("1Team"));  // a new game writes no team
    // The message calls front(), which an empty log would not allow. It is evaluated only when the
    // check fails, and then there is an entry.
    EXPECT_TRUE(w.log.entries.empty()) << w.log.entries.front().text;
}

TEST(IslandStaffTest, AResumedIslandKeepsItsPositionalTeamAndGetsItsDepotsBack) {
    IslandScene w({.islands = 3});
    w.store.SetInt("2Team", 1);  // Red had conquered it
    // The key joins the island's position and the depot's index in storages(), so "2island0" is
    // the meat depot of the third island. The gold depot has no keys here and comes back with 0.
    w.store.SetInt("2island0currValue", 37);
    w.store.SetInt("2island0spawnIndex", 3);
    w.store.SetFloat("2island0coinStackPosY1", 1.5f);
    w.StaffAll(true);
    const IslandParts& yellow = w.islands[2];
    ExpectPainted(yellow, TeamType::Yellow, "Yellow");
    EXPECT_EQ(w.store.GetInt("2Team", -1), 2);
    EXPECT_EQ(yellow.meatDepot->currValue(), 37);
    EXPECT_EQ(yellow.meatDepot->spawnIndex(), 3);
    EXPECT_TRUE(yellow.meatDepot->loaded());
    // Only the height of a coin stack is stored; x comes from the scene and has to survive
    // loading.
    EXPECT_FLOAT_EQ(yellow.meatDepot->coinStacks[1]->position().y, 1.5f);
    EXPECT_FLOAT_EQ(yellow.meatDepot->coinStacks[1]->position().x, 195.0f);  // kept
    EXPECT_EQ(yellow.goldDepot->currValue(), 0);
    // Loaded depots skip their first-frame set-up: the stacks stay where the save put them.
    w.Step();
    EXPECT_FLOAT_EQ(yellow.meatDepot->coinStacks[1]->position().y, 1.5f);
}

TEST(IslandStaffTest, AnIslandWithoutMarketOrColumnCannotBeStaffed) {
    for (const bool dropMarket : {true, false}) {
        IslandScene w({.islands = 1});
        IslandParts& p = w.islands[0];
        GameObject& gone = dropMarket ? p.market->gameObject() : p.column->gameObject();
        // Switching the object off is enough, since staffing passes over inactive parts.
        gone.SetActive(false);
        w.StaffAll();
        EXPECT_TRUE(w.log.Contains(LogSink::Level::Error,
                                   std::string("Island 'Island0' cannot be staffed: it has no ") +
                                       (dropMarket ? "Market" : "Column")));
        // Holds in the run without a column too, where a market is there to be found: staffing
        // links nothing unless both required parts exist.
        EXPECT_EQ(p.island->_market(), nullptr);
        EXPECT_TRUE(p.island->storages().empty());
    }
}

TEST(IslandStaffTest, AMissingShipIsAllowed) {
    IslandScene w({.islands = 1});
    // Unlike the market and the column, the ship may be absent: its link stays null, the rest is
    // staffed and nothing is logged.
    w.islands[0].ship->gameObject().SetActive(false);
    w.StaffAll();
    EXPECT_EQ(w.islands[0].island->_ship(), nullptr);
    EXPECT_EQ(w.islands[0].island->_market(), w.islands[0].market);
    EXPECT_TRUE(w.log.entries.empty());
}

// ---- deer ----------------------------------------------------------------------------------

class DeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.StaffAll();
        w.Step();
    }
    Island& red() { return *w.islands[1].island; }
    // Seconds of scene time at 1/60.
    void Wait(float seconds) { w.Step(static_cast<int>(std::lround(seconds * 60))); }

    IslandScene w;
};

TEST_F(DeerTest, ADeerLandsOnTheGroundAroundTheCentreInTheIslandsColours) {
    const Vector3 centre = red().transform().position();
    // Places are drawn at random, so many deer are needed for the bounds below to mean something.
    for (int i = 0; i < 40; ++i) red().SingleDeer();
    ASSERT_EQ(red().deers().size(), 40u);
    for (LivingDeer* d : red().deers()) {
        EXPECT_EQ(d->transform().parent(), red()._deerParent);
        EXPECT_EQ(d->team, TeamType::Red);
        EXPECT_EQ(d->currIsland(), &red());
        EXPECT_TRUE(d->gameObject().activeSelf());
        EXPECT_NEAR(d->transform().position().y, 0, 1e-3f);  // on the ground's top
        // The offset is at most 8 on x and 8 on z, which makes a corner 8 * sqrt(2), about 11.3,
        // away.
        EXPECT_LE(Flat(d->transform().position(), centre), 8 * std::sqrt(2.0f) + 1e-3f);
        const float s = d->transform().localScale.x;
        EXPECT_GE(s, 0.7f);
        EXPECT_LE(s, 1.0f);
        EXPECT_EQ(d->transform().localScale, (Vector3{s, s, s}));
        EXPECT_NEAR(d->transform().eulerAngles().x, 0, 1e-3f);  // turned about y only
        EXPECT_FALSE(d->destroyed());
    }
}

TEST_F(DeerTest, TheDeerCentreIsTheDeerPointWhenSet) {
    GameObject& point = w.scene.CreateObject("DeerPoint", &red().transform());
    // About 14.1 from the island's centre and so beyond the reach of 11.3: deer spread around the
    // old centre would hardly all pass the check below.
    point.transform().localPosition = {10, 0, 10};
    red()._deerPoint = &point.transform();
    for (int i = 0; i < 20; ++i) red().SingleDeer();
    // Without this an empty list would skip the loop and pass.
    ASSERT_FALSE(red().deers().empty());
    for (LivingDeer* d : red().deers())
        EXPECT_LE(Flat(d->transform().position(), point.transform().position()),
                  8 * std::sqrt(2.0f) + 1e-3f);
}

TEST_F(DeerTest, NoGroundWithinReachPlacesNoDeerAndPopulatingGivesUpWithAWarning) {
    // 20 units beyond the ground's edge: the reach is at most 8 * sqrt(2), about 11.3.
    GameObject& point = w.scene.CreateObject("DeerPoint", &red().transform());
    point.transform().localPosition = {0, 0, 40};
    red()._deerPoint = &point.transform();
    for (int i = 0; i < 200; ++i) red().SingleDeer();
    EXPECT_TRUE(red().deers().empty());
    EXPECT_TRUE(w.log.entries.empty());  // a miss is not reported

    red().minMaxFighterCount = {7, 8};
    red().LoadConstantPeople(-1);  // wants 8 deer
    EXPECT_TRUE(red().deers().empty());
    EXPECT_EQ(red().hunters().size(), 6u);  // the rest of the population went on
    // The single attempts stay silent; populating reports the shortfall once, with the number
    // placed and the number wanted.
    ASSERT_EQ(w.log.Count(LogSink::Level::Warning), 1);
    EXPECT_TRUE(w.log.Contains(LogSink::Level::Warning, "Island 'Island1': placed 0 of 8 deer"));
    EXPECT_TRUE(w.log.Contains(LogSink::Level::Warning, "\"Ground\""));
}

TEST_F(DeerTest, OnlyGroundCounts) {
    // A roof on another layer over the whole island catches every cast.
    w.deerStats.mask = LayerMask::Everything;
    GameObject& roof = w.scene.CreateObject("Roof", &red().transform());
    roof.transform().localPosition = {0, 50, 0};
    roof.AddComponent<BoxCollider>().size = {60, 1, 60};
    w.Step();
    for (int i = 0; i < 50; ++i) red().SingleDeer();
    // The wide mask lets the roof be hit, and a first hit that is not ground counts as a miss,
    // even with ground below it. Once the roof is off, the same call with the same mask places a
    // deer.
    EXPECT_TRUE(red().deers().empty());
    roof.SetActive(false);
    w.Step();
    red().SingleDeer();
    EXPECT_EQ(red().deers().size(), 1u);
}

TEST_F(DeerTest, DeerPlacedOnASwitchedOffIslandAreHidden) {
    red().EnableAI(false);
    red().SingleDeer();
    // The deer is listed even though the island is off; only its object is inactive, and EnableAI
    // brings it back.
    ASSERT_EQ(red().deers().size(), 1u);
    EXPECT_FALSE(red().deers()[0]->gameObject().activeSelf());
    red().EnableAI(true);
    EXPECT_TRUE(red().deers()[0]->gameObject().activeSelf());
}

TEST_F(DeerTest, AGivenBackDeerBringsExactlyOneReplacementAfterTheRespawnTime) {
    red().SingleDeer();
    LivingDeer* deer = red().deers().at(0);
    w.pooler->PoolDestroy("Deer", *deer);
    EXPECT_TRUE(red().deers().empty());
    w.pooler->PoolDestroy("Deer", *deer);  // a second give-back of an idle deer adds nothing
    // Stops one frame short of 15 seconds, so the next single step has to bring the replacement.
    w.Step(15 * 60 - 1);
    EXPECT_TRUE(red().deers().empty());
    w.Step();
    EXPECT_EQ(red().deers().size(), 1u);
    // Long enough for two more respawn times, so a repeating or doubled replacement would show up.
    Wait(40);
    EXPECT_EQ(red().deers().size(), 1u);
    EXPECT_FALSE(red().IsInvoking("SingleDeer"));
}

TEST_F(DeerTest, TheRespawnTimeComesFromTheDeerStats) {
    // Set after staffing and still obeyed, so the time is not fixed when the island is staffed.
    w.deerStats._respawnTime = 2;
    red().SingleDeer();
    w.pooler->PoolDestroy("Deer", *red().deers().at(0));
    // Runs 114 frames, and the 6 below complete the 120 of the two seconds.
    Wait(1.9f);
    EXPECT_TRUE(red().deers().empty());
    Wait(0.1f);
    EXPECT_EQ(red().deers().size(), 1u);
}

TEST(DeerLivesTest, EveryLifeOfAPooledDeerBringsOneReplacement) {
    // A pool of one deer: every placement reuses the same object.
    IslandScene w({.islands = 1, .deerPool = 1});
    Island& blue = *w.islands[0].island;
    w.StaffAll();
    w.Step();
    blue.SingleDeer();
    LivingDeer* deer = blue.deers().at(0);
    for (int life = 1; life <= 3; ++life) {
        // The object is the same in each life, so whatever ties it to the island must act once per
        // placement. If it piled up, the second life would schedule two replacements.
        w.pooler->PoolDestroy("Deer", *deer);
        EXPECT_TRUE(blue.deers().empty()) << "life " << life;
        w.Step(15 * 60);
        ASSERT_EQ(blue.deers().size(), 1u) << "life " << life;
        EXPECT_EQ(blue.deers()[0], deer);  // the same pooled deer, handed out again
    }
    // Four respawn times pass here, enough for a leftover replacement to come due.
    w.Step(60 * 60);
    EXPECT_EQ(blue.deers().size(), 1u);  // three lives, three replacements, no more
    EXPECT_FALSE(blue.IsInvoking("SingleDeer"));
}

TEST_F(DeerTest, ADeerHandedOutAgainElsewhereCarriesNoReplacementFromItsPlacement) {
    red().SingleDeer();
    LivingDeer* placed = red().deers().at(0);
    w.pooler->PoolDestroy("Deer", *placed);  // replacement 1 scheduled
    // Take deer from the pool outside any island until the placed one comes back out.
    LivingDeer* again = nullptr;
    for (int i = 0; i < 10 && again != placed; ++i)
        again = dynamic_cast<LivingDeer*>(
            w.pooler->SpawnFromPool("Deer", {0, 0, 300}, Math::Identity(), nullptr));
    ASSERT_EQ(again, placed);
    // This life began outside the island, so giving the deer back must schedule nothing. The first
    // wait covers replacement 1, and the second would reveal another.
    w.pooler->PoolDestroy("Deer", *placed);
    Wait(16);
    EXPECT_EQ(red().deers().size(), 1u);
    Wait(16);
    EXPECT_EQ(red().deers().size(), 1u);
}

// ---- buildings -----------------------------------------------------------------------------

TEST(BuildingTest, AWobbleStartedDuringAnotherFirstPutsTheOldOneAtItsEnd) {
    IslandScene w({.islands = 1});
    Building& house = *w.islands[0].building;
    Transform& roof = *house._waubleTr;
    w.Step();
    EXPECT_EQ(house.startScale(), (Vector3{2, 2, 2}));
    house.Wauble();
    w.Step(6);  // 0.1 s into the shake
    EXPECT_NE(roof.localScale, house.startScale());
    house.Wauble();
    // The old wobble is finished before the new one begins, so the new one starts from the true
    // scale and not from one caught in mid-shake.
    EXPECT_EQ(roof.localScale, house.startScale());  // jumped to the end at once
    w.Step(6);
    EXPECT_NE(roof.localScale, house.startScale());  // the new one runs
    // Makes 46 frames since the second start, about 0.77 s, which is past the end of the wobble.
    w.Step(40);                                      // 0.6 s in all
    EXPECT_EQ(roof.localScale, house.startScale());
}

TEST(BuildingTest, ABuildingWithoutAWobblePartDoesNothing) {
    IslandScene w({.islands = 1});
    Building& house = *w.islands[0].building;
    Transform& roof = *house._waubleTr;
    // Cleared before the first frame, so both the set-up and Wauble run without a part. The
    // reference taken above still lets the test see that the roof is untouched.
    house._waubleTr = nullptr;
    w.Step();
    house.Wauble();
    w.Step(6);
    EXPECT_EQ(roof.localScale, (Vector3{2, 2, 2}));
    EXPECT_TRUE(w.log.entries.empty());
}

}  // namespace
