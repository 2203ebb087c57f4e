#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/GlobalStorage.h"
#include "entities/LivingCharacter.h"
#include "entities/Storage.h"
#include "host/scene/GameObject.h"
#include "host/tween/Tweens.h"
#include "presentation/AnimatedFeedBack.h"
#include "support/IslandScene.h"
#include "world/Island.h"

namespace {

int Gold(const GlobalStorage& g, TeamType t) {
    return g.resourses.at(static_cast<std::size_t>(t)).at(1);
}

int FlyingIcons(Scene& scene) {
    int n = 0;
    for (const auto& o : scene.objects())
        if (o->GetComponent<AnimatedFeedBack>() && o->activeInHierarchy() &&
            o->name == "AnimatedGold")
            ++n;
    return n;
}

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.StaffAll();
        w.Step();  // the ledger fills with its starter values
        w.haptics.pulses.clear();
    }
    Storage& redGold() { return *w.islands[1].goldDepot; }
    Storage& blueGold() { return *w.islands[0].goldDepot; }

    IslandScene w;
    GameObject& worker = w.scene.CreateObject("WorkerHand");
};

TEST_F(StorageTest, AComputerDepotPaysSixTenthsAndLaysALayerAtOnce) {
    const int before = Gold(*w.ledger, TeamType::Red);
    redGold().Populate(10, &worker.transform());
    EXPECT_EQ(Gold(*w.ledger, TeamType::Red) - before, 6);
    EXPECT_EQ(redGold().currValue(), 4);
    EXPECT_EQ(redGold().spawnIndex(), 1);
    EXPECT_TRUE(Tweens::IsTweening(redGold().transform()));  // the shake
    EXPECT_EQ(FlyingIcons(w.scene), 0);
    EXPECT_TRUE(w.haptics.pulses.empty());  // only Blue's depots pulse
}

TEST_F(StorageTest, SharesTruncateInSinglePrecision) {
    struct Case {
        bool onScreen;
        int count, share;
    };
    for (const Case c : {Case{true, 5, 3}, Case{true, 10, 6}, Case{true, 13, 7}, Case{false, 5, 3},
                         Case{false, 7, 4}, Case{false, 10, 7}}) {
        redGold().EnableCustumCollection(c.onScreen);  // no Red miners: nothing simulated
        const int ledger = Gold(*w.ledger, TeamType::Red);
        const int kept = redGold().currValue();
        redGold().Populate(c.count, nullptr);
        EXPECT_EQ(Gold(*w.ledger, TeamType::Red) - ledger, c.share) << c.count << " " << c.onScreen;
        EXPECT_EQ(redGold().currValue() - kept, c.count - c.share);
    }
}

TEST_F(StorageTest, ABlueDepotKeepsTheLoadAndRaisesTheStackWhenTheIconLands) {
    blueGold().spawnBottomCentre->localPosition = {0, 2, 0};
    Transform& stack0 = *blueGold().coinStacks[0];
    const int ledger = Gold(*w.ledger, TeamType::Blue);
    blueGold().Populate(5, &worker.transform());
    EXPECT_EQ(blueGold().currValue(), 5);
    EXPECT_EQ(Gold(*w.ledger, TeamType::Blue), ledger);
    EXPECT_EQ(blueGold().spawnIndex(), 1);  // advanced when the icon left
    EXPECT_EQ(FlyingIcons(w.scene), 1);
    EXPECT_FLOAT_EQ(stack0.position().y, 0);
    w.Step(30);  // the icon lands; the depot shakes for 0.6 s, its stacks with it
    EXPECT_EQ(FlyingIcons(w.scene), 0);
    w.Step(40);
    EXPECT_FLOAT_EQ(stack0.position().y, 2);
    EXPECT_EQ(w.haptics.pulses, std::vector<int>{4});
}

TEST_F(StorageTest, DeliveriesOfNothing) {
    blueGold().Populate(0, &worker.transform());
    EXPECT_EQ(blueGold().spawnIndex(), 0);
    EXPECT_FALSE(Tweens::IsTweening(blueGold().transform()));
    EXPECT_EQ(FlyingIcons(w.scene), 0);
    redGold().Populate(0, &worker.transform());
    EXPECT_EQ(redGold().spawnIndex(), 1);
    EXPECT_TRUE(Tweens::IsTweening(redGold().transform()));
}

TEST_F(StorageTest, LayersGoRoundTheStacksAndStopAtTheTop) {
    Storage& d = redGold();
    d.maxSpawnIndex = 2;
    const float bottom = d.spawnBottomCentre->position().y;
    for (int i = 0; i < 4; ++i) d.Populate(1, nullptr);
    EXPECT_EQ(d.spawnIndex(), 3);
    EXPECT_FLOAT_EQ(d.coinStacks[0]->position().y, bottom + 0.5f);  // layer 2
    EXPECT_FLOAT_EQ(d.coinStacks[1]->position().y, bottom);         // layer 1
    EXPECT_EQ(d.currValue(), 4);  // every delivery still counts (0.6 of 1 is 0)
}

TEST_F(StorageTest, AnOffScreenDepotSimulatesItsWorkersDeliveries) {
    for (int i = 0; i < 3; ++i) w.Spawn("Miner", 1);
    const int ledger = Gold(*w.ledger, TeamType::Red);
    redGold().EnableCustumCollection(false);
    // With 3 miners and 15 s per delivery: 5 at once, then every 5 s; 0.7 of 5 is 3.
    EXPECT_EQ(redGold().currValue(), 2);
    EXPECT_EQ(Gold(*w.ledger, TeamType::Red) - ledger, 3);
    w.Step(5 * 60 - 1);
    EXPECT_EQ(redGold().currValue(), 2);
    w.Step();
    EXPECT_EQ(redGold().currValue(), 4);
    w.islands[1].meatDepot->EnableCustumCollection(false);  // no hunters: nothing to simulate
    EXPECT_EQ(w.islands[1].meatDepot->currValue(), 0);
    redGold().EnableCustumCollection(true);
    w.Step(20 * 60);
    EXPECT_EQ(redGold().currValue(), 4);
}

TEST_F(StorageTest, SavedValuesComeBack) {
    Storage& d = redGold();
    for (int i = 0; i < 3; ++i) d.Populate(10, nullptr);
    const Vector3 stack0 = d.coinStacks[0]->position();
    d.SaveValues("1island", 1);
    EXPECT_EQ(w.store.GetInt("1island1currValue", -1), 12);
    EXPECT_EQ(w.store.GetInt("1island1spawnIndex", -1), 3);
    EXPECT_FLOAT_EQ(w.store.GetFloat("1island1coinStackPosY0", -1), stack0.y);
    EXPECT_FLOAT_EQ(w.store.GetFloat("1island1coinStackPosX1", -1), d.coinStacks[1]->position().x);

    Storage& other = *w.islands[1].meatDepot;
    other.LoadValues("1island", 1);
    EXPECT_EQ(other.currValue(), 12);
    EXPECT_EQ(other.spawnIndex(), 3);
    EXPECT_FLOAT_EQ(other.coinStacks[0]->position().y, stack0.y);
    // Missing keys keep the current values.
    Storage& blue = blueGold();
    blue.Populate(3, nullptr);
    const Vector3 before = blue.coinStacks[1]->position();
    blue.LoadValues("7island", 0);
    EXPECT_EQ(blue.currValue(), 3);
    EXPECT_EQ(blue.coinStacks[1]->position(), before);
}

TEST_F(StorageTest, ChangingTeamKeepsTheContentAndMovesTheZone) {
    redGold().Populate(10, nullptr);
    redGold().ChangeTeam(TeamType::Pink);
    EXPECT_EQ(redGold().team, TeamType::Pink);
    EXPECT_EQ(redGold().currValue(), 4);
}

}  // namespace
