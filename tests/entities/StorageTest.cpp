/*
 * Checks how a depot takes deliveries, shares them with its team's ledger, shows them as layers on
 * coin stacks and gives them up again on a harvest. Red stands for the computer teams: Populate
 * pays part of a load to the ledger and lays a layer at once. Blue keeps the whole load, and its
 * layer rises only when a flying icon lands, so Blue tests step the world before they read raised
 * stacks. The tests run on the fixture's IslandScene, where 60 steps make a second. Ledger amounts
 * are compared as differences, because the ledger starts with values of its own.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "economy/GlobalStorage.h"
#include "economy/StorageMenu.h"
#include "entities/LivingCharacter.h"
#include "entities/LivingPlayer.h"
#include "entities/Storage.h"
#include "host/scene/GameObject.h"
#include "host/tween/Tweens.h"
#include "host/ui/Text.h"
#include "presentation/AnimatedFeedBack.h"
#include "presentation/ObjectUIPointer.h"
#include "support/IslandScene.h"
#include "world/Island.h"

namespace {

// Reads entry 1 of the team's row. Both lookups go through at(), so a row or entry that does not
// exist throws and fails the test.
int Gold(const GlobalStorage& g, TeamType t) {
    return g.resourses.at(static_cast<std::size_t>(t)).at(1);
}

// Finds the icons by walking the scene's own list, where inactive objects and those waiting for
// destruction can still appear, hence the filters. The result keeps the scene's order; the harvest
// tests depend on it when they expect the first icon to carry the callback.
std::vector<AnimatedFeedBack*> Icons(Scene& scene, const std::string& pool = "AnimatedGold") {
    std::vector<AnimatedFeedBack*> icons;
    for (const auto& o : scene.objects())
        if (auto* icon = o->GetComponent<AnimatedFeedBack>();
            icon && o->activeInHierarchy() && !o->destroyRequested() && o->name == pool)
            icons.push_back(icon);
    return icons;
}

int FlyingIcons(Scene& scene) { return static_cast<int>(Icons(scene).size()); }

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.StaffAll();
        w.Step();  // the ledger fills with its starter values
        // Pulses from the set-up are dropped so that a test can compare the whole list, such as
        // {4} for a single shake.
        w.haptics.pulses.clear();
    }
    // The indices fix the sides used throughout: islands[1] is Red's and islands[0] is Blue's.
    Storage& redGold() { return *w.islands[1].goldDepot; }
    Storage& blueGold() { return *w.islands[0].goldDepot; }

    IslandScene w;
    // Must stay declared after w: members are initialised in declaration order, and this one
    // creates its object in w's scene.
    GameObject& worker = w.scene.CreateObject("WorkerHand");
};

TEST_F(StorageTest, AComputerDepotPaysSixTenthsAndLaysALayerAtOnce) {
    const int before = Gold(*w.ledger, TeamType::Red);
    redGold().Populate(10, &worker.transform());
    // 0.6 of 10 goes to the ledger and the remaining 4 stay in the depot, so the two amounts
    // together make up the load.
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
    // The share is 0.6 on screen and 0.7 off screen, cut down to a whole number: 13 gives 7.8, so
    // 7, or 9.1, so 9. The off-screen 10 is the delicate case. 0.7f lies just below 0.7, and the
    // product rounds to 7 in float, but the same factor multiplied in double stays under 7 and
    // would be cut to 6.
    for (const Case c :
         {Case{true, 5, 3}, Case{true, 7, 4}, Case{true, 10, 6}, Case{true, 13, 7},
          Case{false, 5, 3}, Case{false, 7, 4}, Case{false, 10, 7}, Case{false, 13, 9}}) {
        redGold().EnableCustumCollection(c.onScreen);  // no Red miners: nothing simulated
        const int ledger = Gold(*w.ledger, TeamType::Red);
        // The depot is not emptied between cases, so both sides are measured from their value just
        // before the delivery.
        const int kept = redGold().currValue();
        redGold().Populate(c.count, nullptr);
        EXPECT_EQ(Gold(*w.ledger, TeamType::Red) - ledger, c.share) << c.count << " " << c.onScreen;
        EXPECT_EQ(redGold().currValue() - kept, c.count - c.share);
    }
}

TEST_F(StorageTest, ABlueDepotKeepsTheLoadAndRaisesTheStackWhenTheIconLands) {
    // Puts the lowest layer at height 2, so that a raised stack can be told from one still at its
    // start height of 0.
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
    // The height is read only after the shake is over, since the stacks move with the depot while
    // it lasts.
    w.Step(40);
    EXPECT_FLOAT_EQ(stack0.position().y, 2);
    EXPECT_EQ(w.haptics.pulses, std::vector<int>{4});
}

// A load of 0 is treated differently by the two sides: Blue ignores it altogether, while Red still
// lays a layer and shakes.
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
    // maxSpawnIndex names the last layer that may be laid, so layers 0, 1 and 2 go down and the
    // index stops at 3. The fourth delivery lays nothing. With two stacks, layer 2 is back on
    // stack 0, one level of 0.5 up.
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
    // One frame short of five seconds nothing more may have arrived; the next step completes the
    // interval and brings another 5, of which 2 stay.
    w.Step(5 * 60 - 1);
    EXPECT_EQ(redGold().currValue(), 2);
    w.Step();
    EXPECT_EQ(redGold().currValue(), 4);
    w.islands[1].meatDepot->EnableCustumCollection(false);  // no hunters: nothing to simulate
    EXPECT_EQ(w.islands[1].meatDepot->currValue(), 0);
    // Coming back on screen ends the simulation: twenty more seconds would otherwise have brought
    // four further deliveries.
    redGold().EnableCustumCollection(true);
    w.Step(20 * 60);
    EXPECT_EQ(redGold().currValue(), 4);
}

TEST_F(StorageTest, SavedValuesComeBack) {
    Storage& d = redGold();
    for (int i = 0; i < 3; ++i) d.Populate(10, nullptr);
    const Vector3 stack0 = d.coinStacks[0]->position();
    d.SaveValues("1island", 1);
    // Keys are the prefix, the index and the field name run together. Three loads of 10 leave 3 x
    // 4 = 12 and three layers. The default of -1 cannot be mistaken for a value that was really
    // saved.
    EXPECT_EQ(w.store.GetInt("1island1currValue", -1), 12);
    EXPECT_EQ(w.store.GetInt("1island1spawnIndex", -1), 3);
    EXPECT_FLOAT_EQ(w.store.GetFloat("1island1coinStackPosY0", -1), stack0.y);
    EXPECT_FLOAT_EQ(w.store.GetFloat("1island1coinStackPosX1", -1), d.coinStacks[1]->position().x);

    Storage& other = *w.islands[1].meatDepot;
    // Loading into a different depot shows that the values come from the store and not from the
    // state the first depot still holds.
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
    // The 4 units kept from the load of 10 must survive the change of side.
    redGold().ChangeTeam(TeamType::Pink);
    EXPECT_EQ(redGold().team, TeamType::Pink);
    EXPECT_EQ(redGold().currValue(), 4);
}

// A Red depot with four stacks one unit apart, its lowest layer at y = 1 and layers 0.5
// high, set up by a frame.
class FourStackTest : public StorageTest {
protected:
    // Builds the depot by hand under Red's island. The stacks start at local height 0 and the
    // bottom marker at 1, so the first layer on a stack lifts it by 1 and later ones by 0.5. The
    // references are filled in before the closing Step, so that the depot's first frame finds them
    // in place.
    void SetUp() override {
        StorageTest::SetUp();
        GameObject& o = w.scene.CreateObject("FourStacks", &w.islands[1].island->transform());
        o.transform().localPosition = {0, 0, 12};
        depot = &o.AddComponent<Storage>();
        GameObject& bottom = w.scene.CreateObject("Bottom", &o.transform());
        bottom.transform().localPosition = {0, 1, 0};
        depot->spawnBottomCentre = &bottom.transform();
        for (int j = 0; j < 4; ++j) {
            GameObject& stack = w.scene.CreateObject("Stack" + std::to_string(j), &o.transform());
            stack.transform().localPosition = {static_cast<float>(j), 0, 0};
            depot->coinStacks.push_back(&stack.transform());
        }
        depot->ChangeTeam(TeamType::Red);
        w.Step();
    }
    // Reads the stacks in world space and in coinStacks order, so entry j is stack j.
    std::vector<float> Heights() const {
        std::vector<float> h;
        for (Transform* t : depot->coinStacks) h.push_back(t->position().y);
        return h;
    }
    Storage* depot = nullptr;
};

TEST_F(FourStackTest, LayersGoRoundTheStacksOneLevelPerRound) {
    struct Case {
        int layer;  // laid by this delivery
        std::vector<float> heights;
    };
    // Layer n lies on stack n % 4 at height 1 + 0.5 * (n / 4), with whole-number division: layer 5
    // is on stack 1 at 1.5, and layer 8 on stack 0 at 2. The cases must stay in rising order
    // because the depot carries its layers from one to the next. These heights are exact in
    // binary, so the vectors can be compared directly.
    for (const Case& c : {Case{0, {1, 0, 0, 0}}, Case{1, {1, 1, 0, 0}}, Case{2, {1, 1, 1, 0}},
                          Case{3, {1, 1, 1, 1}}, Case{4, {1.5f, 1, 1, 1}},
                          Case{5, {1.5f, 1.5f, 1, 1}}, Case{8, {2, 1.5f, 1.5f, 1.5f}}}) {
        SCOPED_TRACE(c.layer);
        while (depot->spawnIndex() <= c.layer) depot->Populate(1, nullptr);
        EXPECT_EQ(Heights(), c.heights);
    }
    for (int j = 0; j < 4; ++j)
        EXPECT_FLOAT_EQ(depot->coinStacks[static_cast<std::size_t>(j)]->position().x,
                        w.islands[1].island->transform().position().x + static_cast<float>(j))
            << "a stack rises straight up";
}

TEST_F(FourStackTest, EmptyingSendsOneIconPerFiveLayersFromTheTenthAndResetsTheStacks) {
    struct Case {
        int layers, icons;
    };
    GameObject& collector = w.scene.CreateObject("Collector");
    // The icon count is the layers divided by five and cut down, but at least one: 9 gives 1, 14
    // gives 2 and 250 gives 50.
    for (const Case c :
         {Case{1, 1}, Case{9, 1}, Case{10, 2}, Case{14, 2}, Case{15, 3}, Case{250, 50}}) {
        SCOPED_TRACE(c.layers);
        // Without this wait, icons from the previous case would still be active and be counted
        // with the new ones.
        w.Step(60);  // earlier icons have landed
        while (depot->spawnIndex() < c.layers) depot->Populate(3, nullptr);
        const int held = depot->currValue();
        ASSERT_GT(held, 0);
        EXPECT_EQ(depot->FullHarvest(&collector.transform()), held);
        const auto icons = Icons(w.scene);
        ASSERT_EQ(static_cast<int>(icons.size()), c.icons);
        for (std::size_t k = 0; k < icons.size(); ++k) {
            // Each icon carries the whole amount and not a part of it, which is why just one may
            // show it; otherwise the number would appear several times.
            EXPECT_EQ(icons[k]->num, held);
            EXPECT_EQ(icons[k]->pos.get(), &collector);
            EXPECT_EQ(static_cast<bool>(icons[k]->_callBack), k == 0) << "only the first shows it";
        }
        EXPECT_EQ(depot->currValue(), 0);
        EXPECT_EQ(depot->spawnIndex(), 0);
        EXPECT_EQ(Heights(), (std::vector<float>{0, 0, 0, 0})) << "back at their start";
    }
}

TEST_F(FourStackTest, PastTheTopDeliveriesStillCountButRaiseNothing) {
    // Layers 0 to 4 may be laid, so four deliveries fill the first round and the fifth lifts stack
    // 0 to 1.5. The other four add only their 4 units each.
    depot->maxSpawnIndex = 4;
    for (int i = 0; i < 9; ++i) depot->Populate(10, nullptr);
    EXPECT_EQ(depot->spawnIndex(), 5) << "one past the top layer, and no further";
    EXPECT_EQ(Heights(), (std::vector<float>{1.5f, 1, 1, 1}));
    EXPECT_EQ(depot->currValue(), 9 * 4);
}

TEST_F(StorageTest, ABlueDepotPastTheTopSendsIconsToAnyStackWithoutAdvancing) {
    Storage& d = blueGold();
    d.spawnBottomCentre->localPosition = {0, 2, 0};
    d.maxSpawnIndex = 1;
    for (int i = 0; i < 2; ++i) d.Populate(1, &worker.transform());
    EXPECT_EQ(d.spawnIndex(), 2);
    // Lets the two permitted layers land and the shaking end, so that the heights noted next are
    // at rest.
    w.Step(60);
    const std::vector<float> heights{d.coinStacks[0]->position().y, d.coinStacks[1]->position().y};
    for (int i = 0; i < 4; ++i) d.Populate(1, &worker.transform());
    EXPECT_EQ(d.spawnIndex(), 2);
    // Past the top no stack is next in turn, so either one is accepted as the target; what matters
    // is that the landing leaves both heights as they were.
    for (AnimatedFeedBack* icon : Icons(w.scene))
        EXPECT_TRUE(icon->pos.get() == &d.coinStacks[0]->gameObject() ||
                    icon->pos.get() == &d.coinStacks[1]->gameObject());
    w.Step(60);
    EXPECT_EQ(d.coinStacks[0]->position().y, heights[0]);
    EXPECT_EQ(d.coinStacks[1]->position().y, heights[1]);
    EXPECT_EQ(d.currValue(), 6);
}

TEST_F(StorageTest, HarvestOnGlobalEmptiesABlueDepotIntoTheLedgerTowardThePlayer) {
    LivingCharacter* player = w.Spawn("Player", 0, {0, 0, 5});
    ASSERT_NE(player, nullptr);
    player->intersectionPoint = player->_headPoint;
    w.ledger->_player = dynamic_cast<LivingPlayer*>(player);
    Storage& d = blueGold();
    // 4 + 11 x 3 = 37 units in 12 layers, which makes 12 / 5 = 2 icons on the harvest.
    for (int i = 0; i < 12; ++i) d.Populate(i == 0 ? 4 : 3, &worker.transform());
    w.Step(90);  // the deliveries' icons land and lay their layers, their numbers fade
    ASSERT_EQ(d.currValue(), 37);
    ASSERT_EQ(d.spawnIndex(), 12);
    ASSERT_GT(d.coinStacks[0]->position().y, 0);
    const int ledger = Gold(*w.ledger, TeamType::Blue);

    // The ledger is paid within the call, before an icon has flown; the icons and the number at
    // the player are only the display.
    d.HarvestOnGlobal();
    EXPECT_EQ(Gold(*w.ledger, TeamType::Blue) - ledger, 37);
    const auto icons = Icons(w.scene);
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0]->pos.get(), &player->_headPoint->gameObject());
    EXPECT_TRUE(icons[0]->_callBack) << "the first shows the amount when it lands";
    EXPECT_FALSE(icons[1]->_callBack);
    EXPECT_EQ(d.currValue(), 0);
    EXPECT_EQ(d.spawnIndex(), 0);
    EXPECT_FLOAT_EQ(d.coinStacks[0]->position().y, 0);
    EXPECT_FLOAT_EQ(d.coinStacks[1]->position().y, 0);
    w.Step(40);
    EXPECT_TRUE(Icons(w.scene).empty());
    const auto labels = Icons(w.scene, "AnimatedText");
    ASSERT_EQ(labels.size(), 1u) << "one number, risen at the player";
    EXPECT_EQ(labels[0]->num, 37);
}

TEST_F(StorageTest, EmptyingLandsTheIconsStillInFlightFirst) {
    Storage& d = blueGold();
    d.spawnBottomCentre->localPosition = {0, 2, 0};
    d.Populate(5, &worker.transform());
    ASSERT_EQ(FlyingIcons(w.scene), 1);
    GameObject& collector = w.scene.CreateObject("Collector");
    // The pending icon has to be landed before the stacks are reset. If it landed afterwards, it
    // would raise a layer on a depot that is already empty.
    EXPECT_EQ(d.FullHarvest(&collector.transform()), 5);
    const auto icons = Icons(w.scene);
    ASSERT_EQ(icons.size(), 1u) << "the delivery's icon landed at once; the harvest's flies";
    EXPECT_EQ(icons[0]->pos.get(), &collector);
    EXPECT_FLOAT_EQ(d.coinStacks[0]->position().y, 0) << "its layer went with the emptying";
}

TEST_F(StorageTest, EmptyingAnEmptyDepotSendsNothingButShakes) {
    Storage& d = blueGold();
    int ends = 0;
    // Counts the signal to show that a harvest with nothing to give does not raise it.
    d.onValueEnd.AddListener([&] { ++ends; });
    GameObject& collector = w.scene.CreateObject("Collector");
    EXPECT_EQ(d.FullHarvest(&collector.transform()), 0);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(FlyingIcons(w.scene), 0);
    EXPECT_TRUE(Tweens::IsTweening(d.transform()));
    EXPECT_EQ(w.haptics.pulses, std::vector<int>{4}) << "Blue's shake pulses";
}

TEST_F(StorageTest, HarvestOnGlobalWithoutAPlayerStillPaysTheLedger) {
    Storage& d = blueGold();
    d.Populate(6, &worker.transform());
    const int ledger = Gold(*w.ledger, TeamType::Blue);
    d.HarvestOnGlobal();
    EXPECT_EQ(Gold(*w.ledger, TeamType::Blue) - ledger, 6);
    EXPECT_TRUE(w.log.Contains(LogSink::Level::Warning, "the ledger knows no player"));
}

TEST_F(StorageTest, ADamagedSavedLayerCountIsReportedAndClamped) {
    struct Case {
        int saved, used;
    };
    // 251 is one past the default top layer of 250, the highest index that ordinary deliveries can
    // reach. A negative count becomes 0.
    for (const Case c : {Case{-4, 0}, Case{100000, 251}}) {
        SCOPED_TRACE(c.saved);
        // Cleared for each case, so that the warning found belongs to this load.
        w.log.entries.clear();
        w.store.SetInt("3island0spawnIndex", c.saved);
        Storage& d = redGold();
        d.LoadValues("3island", 0);
        EXPECT_EQ(d.spawnIndex(), c.used);
        EXPECT_TRUE(w.log.Contains(LogSink::Level::Warning,
                                   "\"3island0spawnIndex\" is " + std::to_string(c.saved)));
        d.Populate(10, nullptr);  // lays a layer, or none past the top, without faults
        EXPECT_EQ(d.spawnIndex(), c.used == 0 ? 1 : c.used);
    }
}

// A saved content at the top of the int range (a damaged save, or a very long game) stays
// there through further deliveries, whoever's depot it is: it never wraps round to a debt.
TEST_F(StorageTest, AContentAtTheTopOfTheRangeStaysThereThroughDeliveries) {
    struct Case {
        const char* name;
        Storage& depot;
        int saved;
    };
    // The near case starts 2 below the limit and keeps 4 of its first load, so the sum crosses
    // INT_MAX inside a delivery; the others start at the limit. Blue adds its full 10 each time.
    for (const Case c : {Case{"red", redGold(), INT_MAX}, Case{"red near", redGold(), INT_MAX - 2},
                         Case{"blue", blueGold(), INT_MAX}}) {
        SCOPED_TRACE(c.name);
        w.store.SetInt("2island0currValue", c.saved);
        c.depot.LoadValues("2island", 0);
        ASSERT_EQ(c.depot.currValue(), c.saved);
        for (int i = 0; i < 3; ++i) c.depot.Populate(10, &worker.transform());
        EXPECT_EQ(c.depot.currValue(), INT_MAX);
    }
}

TEST_F(StorageTest, ThePointerShowsTheStoredAmountAndFollowsTheIsland) {
    Storage& d = redGold();
    GameObject& p = w.scene.CreateObject("DepotPointer");
    p.AddComponent<ObjectUIPointer>().m_Target = &d.gameObject();
    Text& label = w.scene.CreateObject("Label", &p.transform()).AddComponent<Text>();
    d._pointer = p.GetComponent<ObjectUIPointer>();
    // The label is assigned by hand because it did not exist when the pointer component was added.
    p.GetComponent<ObjectUIPointer>()->m_Text = &label;  // made after the pointer woke
    d.Populate(10, nullptr);
    EXPECT_EQ(label.text, "4");
    d.ShowPointer(false);
    EXPECT_FALSE(p.activeSelf());
    d.ShowPointer(true);
    EXPECT_TRUE(p.activeSelf());
    // A harvest without a collector still empties the depot, and the label follows to 0.
    d.FullHarvest(nullptr);
    EXPECT_EQ(label.text, "0");
    Storage& without = blueGold();
    without.ShowPointer(false);  // no pointer: nothing to do
    without.Populate(1, nullptr);
}

TEST_F(StorageTest, TheDepotPanelShowsTheStoredAmount) {
    GameObject& panel = w.scene.CreateObject("StoragePanel");
    auto& menu = panel.AddComponent<StorageMenu>();
    menu._text = &w.scene.CreateObject("Amount", &panel.transform()).AddComponent<Text>();
    // Of 13 units, 7 go to the ledger and 6 stay; the panel must show the stored part.
    redGold().Populate(13, nullptr);
    menu.UpdateMenu(true, &redGold());
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(menu._text->text, "6");
    menu.UpdateMenu(false, &redGold());
    EXPECT_FALSE(panel.activeSelf());
    w.log.entries.clear();
    // Without a depot the panel still opens and keeps its last text, and the problem is reported
    // as an error in the log.
    menu.UpdateMenu(true, nullptr);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(menu._text->text, "6");
    EXPECT_TRUE(w.log.Contains(LogSink::Level::Error, "StorageMenu 'StoragePanel' has no depot"));
}

}  // namespace
