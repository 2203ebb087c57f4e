#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "entities/LimitedHarvester.h"
#include "entities/LimitlessHarvester.h"
#include "entities/LivingDeer.h"
#include "entities/LivingEntity.h"
#include "host/nav/NavMeshAgent.h"
#include "host/render/AnimationController.h"
#include "host/scene/GameObject.h"
#include "presentation/AnimatedFeedBack.h"
#include "presentation/ObjectPooler.h"
#include "presentation/PalletManger.h"
#include "support/IslandScene.h"

namespace {

// Records the signals of a harvestable in the order they are raised.
struct SignalLog {
    std::vector<std::string> raised;
    void Watch(Harvestable& h) {
        h.onValueChange.AddListener([this] { raised.push_back("change"); });
        h.onValueEnd.AddListener([this] { raised.push_back("end"); });
    }
};

// Flying icons that are out right now, with what they carry.
std::vector<AnimatedFeedBack*> Icons(Scene& scene, const std::string& name) {
    std::vector<AnimatedFeedBack*> out;
    for (const auto& o : scene.objects())
        if (auto* f = o->GetComponent<AnimatedFeedBack>();
            f && o->activeInHierarchy() && o->name == name)
            out.push_back(f);
    return out;
}

class HarvestableTest : public ::testing::Test {
protected:
    void SetUp() override { w.Step(); }

    // A scene-placed object of type T on its own object, after its first frame.
    template <class T>
    T& Placed(const std::string& name, Vector3 at = {0, 0, 0}) {
        GameObject& o = w.scene.CreateObject(name);
        o.transform().localPosition = at;
        T& h = o.AddComponent<T>();
        w.Step();
        return h;
    }

    IslandScene w{{.islands = 1}};
};

TEST_F(HarvestableTest, ABlowThatLeavesHealthReactsAndAKillingBlowEndsBeforeItChanges) {
    LivingEntity* e = w.SpawnEntity();
    ASSERT_NE(e, nullptr);
    SignalLog log;
    log.Watch(*e);
    EXPECT_EQ(e->currValue(), 10);
    EXPECT_EQ(e->Harvest(3, nullptr), 0);  // a blow yields nothing
    EXPECT_EQ(e->currValue(), 7);
    EXPECT_EQ(log.raised, std::vector<std::string>{"change"});
    EXPECT_EQ(e->animator()->setCount("React"), 1);
    EXPECT_EQ(e->animator()->setCount("Death"), 0);

    log.raised.clear();
    EXPECT_EQ(e->Harvest(7, nullptr), 0);
    EXPECT_EQ(log.raised, (std::vector<std::string>{"end", "change"}));
    EXPECT_EQ(e->currValue(), 0);
    EXPECT_TRUE(e->IsEmpty());
    EXPECT_TRUE(e->destroyed());
    EXPECT_EQ(e->animator()->setCount("Death"), 1);
    EXPECT_EQ(e->animator()->setCount("React"), 1);
    EXPECT_FALSE(e->agent()->enabled());

    log.raised.clear();
    EXPECT_EQ(e->Harvest(5, nullptr), 0);  // a dead entity: nothing changes, nothing is raised
    EXPECT_EQ(e->FullHarvest(nullptr), 0);
    EXPECT_TRUE(log.raised.empty());
    EXPECT_EQ(e->animator()->setCount("Death"), 1);
}

TEST_F(HarvestableTest, AFullHarvestOfALivingEntityKillsIt) {
    LivingEntity* e = w.SpawnEntity();
    SignalLog log;
    log.Watch(*e);
    EXPECT_EQ(e->FullHarvest(nullptr), 10);
    EXPECT_EQ(log.raised, std::vector<std::string>{"end"});
    EXPECT_TRUE(e->destroyed());
    EXPECT_EQ(e->animator()->setCount("Death"), 1);
    EXPECT_EQ(e->animator()->setCount("React"), 0);
}

TEST_F(HarvestableTest, NegativeDamageRaisesTheValueButNeverWrapsAround) {
    auto& tree = Placed<LimitedHarvester>("Tree");
    EXPECT_EQ(tree.Harvest(-5, nullptr), -5);
    EXPECT_EQ(tree.currValue(), 105);
    auto& mine = Placed<LimitlessHarvester>("Mine");
    mine.ChangeTeam(TeamType::Red);
    EXPECT_EQ(mine.Harvest(-5, nullptr), 0);
    EXPECT_EQ(mine.currValue(), INT_MAX);
}

TEST_F(HarvestableTest, AKilledDeerLiesThereEmptyButIsNotDestroyed) {
    auto* deer = dynamic_cast<LivingDeer*>(
        w.pooler->SpawnFromPool("Deer", {0, 0, 0}, Math::Identity(), nullptr));
    ASSERT_NE(deer, nullptr);
    SignalLog log;
    log.Watch(*deer);
    deer->Harvest(10, nullptr);
    EXPECT_EQ(log.raised, std::vector<std::string>{"change"});  // no onValueEnd
    EXPECT_TRUE(deer->IsEmpty());
    EXPECT_FALSE(deer->destroyed());
    EXPECT_TRUE(deer->gameObject().activeSelf());
    EXPECT_EQ(deer->animator()->setCount("Death"), 1);
}

TEST_F(HarvestableTest, CollectYieldsTheFullValueOnlyOnceEmpty) {
    LivingEntity* e = w.SpawnEntity();
    EXPECT_EQ(e->Collect(nullptr), 0);
    EXPECT_EQ(e->currValue(), 10);
    e->fullValue = 12;
    e->Harvest(100, nullptr);
    EXPECT_EQ(e->Collect(nullptr), 12);
    EXPECT_EQ(e->Collect(nullptr), 12);  // collecting changes nothing
    EXPECT_EQ(e->currValue(), 0);
}

TEST_F(HarvestableTest, PoolLifeOfALivingEntity) {
    LivingEntity* e = w.SpawnEntity({3, 0, 3});
    std::vector<std::string> raised;
    e->onSpawn.AddListener(
        [&] { raised.push_back(e->gameObject().activeSelf() ? "spawn shown" : "spawn hidden"); });
    e->onDeath.AddListener(
        [&] { raised.push_back(e->gameObject().activeSelf() ? "death shown" : "death hidden"); });
    e->Target(true);
    e->Harvest(10, nullptr);
    EXPECT_TRUE(e->animator()->IsTriggerSet("Death"));

    w.pooler->PoolDestroy("Entity", *e);
    EXPECT_FALSE(e->gameObject().activeSelf());
    EXPECT_TRUE(e->destroyed());
    EXPECT_FALSE(e->isTargeted());
    EXPECT_FALSE(e->animator()->IsTriggerSet("Death"));  // reset to its defaults
    EXPECT_EQ(raised, std::vector<std::string>{"death hidden"});

    e->Target(true);
    LivingEntity* again = w.SpawnEntity();
    ASSERT_EQ(again, e);
    EXPECT_EQ(e->currValue(), 10);
    EXPECT_FALSE(e->destroyed());
    EXPECT_FALSE(e->isTargeted());
    EXPECT_TRUE(e->gameObject().activeSelf());
    EXPECT_TRUE(e->agent()->enabled());  // a new life walks again
    EXPECT_EQ(raised, (std::vector<std::string>{"death hidden", "spawn shown"}));
}

TEST_F(HarvestableTest, MadeByThePoolHiddenAndFull) {
    const auto& idle = w.pooler->poolDictionary().at("Entity");
    ASSERT_EQ(idle.size(), 1u);
    auto* e = dynamic_cast<LivingEntity*>(idle.front());
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->gameObject().activeSelf());
    EXPECT_EQ(e->currValue(), 10);
    EXPECT_NE(e->agent(), nullptr);
    EXPECT_NE(e->animator(), nullptr);
}

TEST_F(HarvestableTest, EnableEntityHidesAndShowsWithoutTouchingTheValue) {
    LivingEntity* e = w.SpawnEntity();
    e->Harvest(4, nullptr);
    int reuses = 0;
    e->onEntityReuse.AddListener([&] { ++reuses; });
    int ticks = 0;
    e->StartCoroutine([](int& n) -> Routine {
        for (;;) {
            ++n;
            co_await NextFrame();
        }
    }(ticks));
    w.Step(2);
    e->EnableEntity(false);
    EXPECT_FALSE(e->gameObject().activeSelf());
    e->EnableEntity(true);
    const int before = ticks;
    w.Step(3);
    EXPECT_EQ(ticks, before);  // its routines were stopped
    EXPECT_TRUE(e->gameObject().activeSelf());
    EXPECT_EQ(e->currValue(), 6);
    EXPECT_EQ(reuses, 2);
}

TEST_F(HarvestableTest, ALimitedHarvesterYieldsWhatItHeld) {
    auto& h = Placed<LimitedHarvester>("Tree");
    EXPECT_EQ(h.currValue(), 100);  // full from its first frame
    struct Case {
        int damage, yield, left;
    };
    for (const Case c :
         {Case{30, 30, 70}, Case{0, 0, 70}, Case{69, 69, 1}, Case{5, 1, 0}, Case{5, 0, 0}}) {
        EXPECT_EQ(h.Harvest(c.damage, nullptr), c.yield) << c.damage;
        EXPECT_EQ(h.currValue(), c.left);
    }
}

TEST_F(HarvestableTest, FullHarvestEmptiesOnceAndEnds) {
    GameObject& o = w.scene.CreateObject("Tree");
    auto& h = o.AddComponent<LimitedHarvester>();
    h.fullValue = 40;
    w.Step();
    SignalLog log;
    log.Watch(h);
    EXPECT_EQ(h.FullHarvest(nullptr), 40);
    EXPECT_EQ(h.currValue(), 0);
    EXPECT_EQ(log.raised, std::vector<std::string>{"end"});  // no change signal
    EXPECT_EQ(h.FullHarvest(nullptr), 0);
    EXPECT_EQ(h.Harvest(5, nullptr), 0);
    EXPECT_EQ(log.raised, std::vector<std::string>{"end"});
}

TEST_F(HarvestableTest, OnlyBlueMinesShowTheirYield) {
    GameObject& collector = w.scene.CreateObject("Collector");
    collector.transform().localPosition = {0, 0, 5};
    auto& blue = Placed<LimitlessHarvester>("BlueMine", {2, 0, 0});
    GameObject& head = w.scene.CreateObject("Head", &blue.transform());
    head.transform().localPosition = {0, 3, 0};
    blue.headPoint = &head.transform();
    auto& red = Placed<LimitlessHarvester>("RedMine", {-2, 0, 0});
    red.ChangeTeam(TeamType::Red);
    EXPECT_EQ(blue.currValue(), INT_MAX);
    EXPECT_EQ(red.headPoint, &red.transform());  // defaults to the mine itself

    EXPECT_EQ(red.Harvest(1, &collector.transform()), 1);
    EXPECT_TRUE(Icons(w.scene, "AnimatedGold").empty());
    EXPECT_EQ(red.currValue(), INT_MAX - 1);

    SignalLog log;
    log.Watch(blue);
    EXPECT_EQ(blue.Harvest(1, &collector.transform()), 1);
    EXPECT_EQ(log.raised, std::vector<std::string>{"change"});
    auto icons = Icons(w.scene, "AnimatedGold");
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0]->pos.get(), &collector);
    EXPECT_EQ(icons[0]->num, 1);
    EXPECT_FLOAT_EQ(icons[0]->transform().position().y, 3);  // starts at the head point
    EXPECT_EQ(blue.Harvest(10, &collector.transform()), 10);
    EXPECT_EQ(Icons(w.scene, "AnimatedGold").size(), 2u);
    EXPECT_EQ(blue.currValue(), INT_MAX - 11);
}

}  // namespace
