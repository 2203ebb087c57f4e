/*
 * Drives the buy menu and the island markets together in a small simulated scene. The fixture
 * wires menu, buttons, ledger and trigger zones; a test then opens the menu through a market,
 * buys, and reads the outcome from gold, troop lists, button alpha, tweens and haptic pulses. A
 * market has to open the menu before a purchase can do anything, because the menu remembers that
 * market as the one to spawn at. Purchases take effect within the call, while zone contacts and
 * the end of a wobble need frames run with `w.Step`.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "economy/GlobalStorage.h"
#include "economy/Market.h"
#include "economy/MarketMenu.h"
#include "economy/MarketPrices.h"
#include "entities/LivingCharacter.h"
#include "entities/LivingPlayer.h"
#include "flow/UIManager.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/SphereCollider.h"
#include "host/scene/GameObject.h"
#include "host/tween/Tweens.h"
#include "host/ui/Button.h"
#include "host/ui/ButtonGroup.h"
#include "host/ui/Text.h"
#include "presentation/AnimatedFeedBack.h"
#include "presentation/ObjectUIPointer.h"
#include "presentation/Triggerer.h"
#include "support/IslandScene.h"
#include "world/Island.h"

namespace {

using Level = LogSink::Level;
constexpr TeamType kBlue = TeamType::Blue, kRed = TeamType::Red;

// Hands out a reference into the ledger's table, with the team as row and gold in column 1.
// Writing through it skips `Put`, so `onValueChange` is not raised and the buttons keep their old
// colours until something else recolours them.
int& Gold(GlobalStorage& g, TeamType t) {
    return g.resourses.at(static_cast<std::size_t>(t)).at(1);
}

// Matches on the object's name, so it relies on pooled feedback carrying the name of its pool.
// Objects that are inactive or waiting for destruction are skipped, which makes the result the
// feedback on show right now.
std::vector<AnimatedFeedBack*> Feedbacks(Scene& scene, const std::string& pool) {
    std::vector<AnimatedFeedBack*> found;
    for (const auto& o : scene.objects())
        if (auto* f = o->GetComponent<AnimatedFeedBack>();
            f && o->activeInHierarchy() && !o->destroyRequested() && o->name == pool)
            found.push_back(f);
    return found;
}

// Two islands (Blue, Red) with the buy menu wired the way the game's scene wires it: the
// interface manager holds it, its buttons call the Buy handlers, the ledger's changes
// recolour it and each market's zone (a 4-unit trigger box) opens and closes it. The menu
// starts hidden; the islands are staffed and one frame has run.
class MarketTest : public ::testing::Test {
protected:
    void SetUp() override {
        Scene& s = w.scene;
        GameObject& panel = s.CreateObject("MarketMenu");
        menu = &panel.AddComponent<MarketMenu>();
        menu->_prices = &prices;
        menu->_glStorage = w.ledger;
        menu->_pallet = w.pallet;
        // The order fighter, hunter, miner sets what index 0, 1 and 2 mean in `groups`, `buttons`
        // and `texts` alike. The lambdas capture the fixture and read `menu` when clicked.
        const std::array<std::function<void()>, 3> handlers{[this] { menu->BuyFighter(); },
                                                            [this] { menu->BuyHunter(); },
                                                            [this] { menu->BuyMiner(); }};
        for (std::size_t i = 0; i < 3; ++i) {
            GameObject& b = s.CreateObject("Button" + std::to_string(i), &panel.transform());
            menu->groups[i] = &b.AddComponent<ButtonGroup>();
            buttons[i] = &b.AddComponent<Button>();
            buttons[i]->onClick.AddListener(handlers[i]);
            menu->texts[i] = &s.CreateObject("Price", &b.transform()).AddComponent<Text>();
        }
        // Hidden only after the buttons have been built under it, so a later `activeSelf()` of
        // true means that something opened the menu.
        panel.SetActive(false);
        w.ui->marketMenu = menu;
        w.ledger->onValueChange.AddListener([this] { menu->Recolor(); });
        w.ledger->onValueChange.AddListener([this] { ++ledgerChanges; });
        for (IslandParts& island : w.islands) {
            Market* m = island.market;
            auto& zone = m->_triggerer->gameObject().AddComponent<BoxCollider>();
            zone.isTrigger = true;
            zone.size = {4, 4, 4};
            // `m` is captured by value because it is local to the loop body; a reference to it
            // would dangle by the time a zone fires.
            m->_triggerer->onTriggerEnter.AddListener([m] { m->ShowMenu(true); });
            m->_triggerer->onTriggerExit.AddListener([m] { m->ShowMenu(false); });
            m->onNewSpawn.AddListener([this] { ++spawns; });
            // The head is where a purchase's coins fly to. Raising it 3 units above the market
            // keeps it apart from the market's own position.
            m->_headPos = &s.CreateObject("Head", &m->transform()).transform();
            m->_headPos->localPosition = {0, 3, 0};
        }
        // Staffing must leave `spawns` at 0: tests that never call `OpenWith` expect that count
        // without clearing it first.
        w.StaffAll();
        w.Step();
    }

    Market& blueMarket() { return *w.islands[0].market; }
    Market& redMarket() { return *w.islands[1].market; }

    // A player of island `on`'s team, with a body for the zones and its head as its
    // interaction spot, standing far from the market.
    LivingCharacter& Player(int on) {
        LivingCharacter* p = w.Spawn("Player", on, {0, 0, 15});
        // A second collider is not added if the spawned character already brings one.
        if (!p->GetComponent<SphereCollider>()) p->gameObject().AddComponent<SphereCollider>();
        p->intersectionPoint = p->_headPoint;
        return *p;
    }
    // Places the character straight onto the zone instead of moving it there. The frames that
    // follow let the contact be noticed, so the menu is reached through the trigger listeners just
    // as in play.
    void WalkTo(LivingCharacter& c, const Market& m) {
        c.transform().SetPosition(m._triggerer->transform().position());
        w.Step(2);
    }
    // Opens the menu at Blue's market with `gold` in Blue's row, counters cleared.
    void OpenWith(int gold) {
        // The gold goes in before the opening, since this direct write recolours nothing and it is
        // the opening that brings the buttons up to date.
        Gold(*w.ledger, kBlue) = gold;
        blueMarket().ShowMenu(true);
        // Cleared after the opening, which itself wobbles the market and gives a pulse; what is
        // counted from here on belongs to the purchases.
        ledgerChanges = spawns = 0;
        w.haptics.pulses.clear();
    }
    // An affordable unit's group shows 1 and one that costs too much shows 0.6, in the order
    // fighter, hunter, miner.
    std::array<float, 3> Alphas() const {
        return {menu->groups[0]->alpha, menu->groups[1]->alpha, menu->groups[2]->alpha};
    }
    std::array<bool, 3> Clickable() const {
        return {buttons[0]->IsInteractable(), buttons[1]->IsInteractable(),
                buttons[2]->IsInteractable()};
    }

    IslandScene w;
    MarketPrices prices;
    MarketMenu* menu = nullptr;
    std::array<Button*, 3> buttons{};
    // Counts changes on the whole ledger and, below, spawns at either market, not just Blue's.
    int ledgerChanges = 0;
    int spawns = 0;
};

// The price is 40, so 40 - 40 leaves 0 and even the units at 25 are out of reach. Having exactly
// the price is enough, and the payment raises a single ledger change.
TEST_F(MarketTest, ExactlyTheFighterPriceBuysOneAndGreysOutEveryButton) {
    Player(0);
    OpenWith(40);
    EXPECT_EQ(Alphas(), (std::array<float, 3>{1, 1, 1}));
    EXPECT_EQ(Clickable(), (std::array<bool, 3>{true, true, true}));
    const auto fighters = w.islands[0].island->allyTroops().size();

    buttons[0]->onClick();
    EXPECT_EQ(Gold(*w.ledger, kBlue), 0);
    EXPECT_EQ(Alphas(), (std::array<float, 3>{0.6f, 0.6f, 0.6f}));
    EXPECT_EQ(Clickable(), (std::array<bool, 3>{false, false, false}));
    EXPECT_EQ(w.islands[0].island->allyTroops().size(), fighters + 1) << "the fighter joined";
    EXPECT_EQ(spawns, 1);
    EXPECT_EQ(ledgerChanges, 1);
}

// 30 covers 25 but not 40, and after the hunter 30 - 25 = 5 covers nothing.
TEST_F(MarketTest, ThirtyGoldPaysForAHunterOrAMinerButNotAFighter) {
    OpenWith(30);
    EXPECT_EQ(Alphas(), (std::array<float, 3>{0.6f, 1, 1}));
    EXPECT_EQ(Clickable(), (std::array<bool, 3>{false, true, true}));
    EXPECT_EQ(menu->texts[0]->text, "40");
    EXPECT_EQ(menu->texts[1]->text, "25");
    EXPECT_EQ(menu->texts[2]->text, "25");

    const auto hunters = w.islands[0].island->hunters().size();
    buttons[1]->onClick();
    EXPECT_EQ(Gold(*w.ledger, kBlue), 5);
    EXPECT_EQ(w.islands[0].island->hunters().size(), hunters + 1);
    EXPECT_EQ(Alphas(), (std::array<float, 3>{0.6f, 0.6f, 0.6f}));
    // This direct write leaves the colours alone; the `Put` below raises the change. Exactly 25
    // unlocks hunter and miner again, while the fighter stays grey.
    Gold(*w.ledger, kBlue) = 0;
    w.ledger->Put(kBlue, ResourceType::Gold, 25);  // a delivery: the ledger recolours
    EXPECT_EQ(Alphas(), (std::array<float, 3>{0.6f, 1, 1}));
}

// Only the locked button guards the price; the handler does not refuse. With 10 gold against a
// price of 25 the row stops at 0 instead of going to -15.
TEST_F(MarketTest, APurchaseTheButtonCouldNotPayForTakesWhatThereIsAndStillSpawns) {
    OpenWith(10);
    const auto miners = w.islands[0].island->miners().size();
    menu->BuyMiner();  // a handler run around the locked button
    EXPECT_EQ(Gold(*w.ledger, kBlue), 0);
    EXPECT_EQ(w.islands[0].island->miners().size(), miners + 1);
}

TEST_F(MarketTest, WalkingIntoTheZoneOpensTheMenuAndLeavingClosesIt) {
    LivingCharacter& player = Player(0);
    WalkTo(player, blueMarket());
    EXPECT_TRUE(menu->gameObject().activeSelf());
    EXPECT_EQ(menu->caller(), &blueMarket());
    EXPECT_EQ(menu->interactor(), player.intersectionPoint);
    EXPECT_TRUE(Tweens::IsTweening(blueMarket().transform())) << "opening wobbles the market";
    // The pulses have not been cleared since the setup, so this also shows that building and
    // staffing the islands gave none.
    EXPECT_EQ(w.haptics.pulses, std::vector<int>{4});

    player.transform().SetPosition({0, 0, 15});
    w.Step(2);
    EXPECT_FALSE(menu->gameObject().activeSelf());
    EXPECT_EQ(menu->caller(), &blueMarket()) << "kept until the next opening";
}

TEST_F(MarketTest, AComputerTeamsMarketNeverOpensTheMenu) {
    LivingCharacter& red = Player(1);
    ASSERT_EQ(red.team, kRed);
    WalkTo(red, redMarket());
    EXPECT_FALSE(menu->gameObject().activeSelf());
    // A refused opening leaves no trace: the market is not remembered, so a purchase would still
    // have nowhere to spawn.
    EXPECT_EQ(menu->caller(), nullptr);
    EXPECT_FALSE(Tweens::IsTweening(redMarket().transform()));
    menu->team = kRed;  // the menu's team decides, not Blue as such
    // Red's player is still inside the zone when the menu's team changes. It has to leave first,
    // because only a fresh entry raises the trigger again.
    red.transform().SetPosition({100, 0, 15});
    w.Step(2);
    WalkTo(red, redMarket());
    EXPECT_TRUE(menu->gameObject().activeSelf());
    EXPECT_EQ(menu->caller(), &redMarket());
}

TEST_F(MarketTest, ABoughtUnitsCoinsFlyFromTheBuyerToTheMarketsHead) {
    LivingCharacter& player = Player(0);
    // The player stands outside the zone and the market is opened by a direct call, so the buyer's
    // spot comes from the island's leader and not from a contact.
    OpenWith(100);
    menu->BuyHunter();
    const auto coins = Feedbacks(w.scene, "AnimatedGold");
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_EQ(coins[0]->num, 25);
    EXPECT_EQ(coins[0]->pos.get(), &blueMarket()._headPos->gameObject());
    // Compared before another frame runs, while the coins are still at their starting point.
    EXPECT_EQ(coins[0]->transform().position(), player.intersectionPoint->position());
    const auto labels = Feedbacks(w.scene, "AnimatedText");
    ASSERT_EQ(labels.size(), 1u) << "the amount leaving, shown at once at the buyer";
    EXPECT_EQ(labels[0]->num, -25);
}

// The coins and the label need a buyer's spot to start from. Without one both are left out, but
// the fighter is still delivered.
TEST_F(MarketTest, WithoutALeaderOnTheIslandNoCoinsFly) {
    OpenWith(100);
    ASSERT_EQ(menu->interactor(), nullptr);
    menu->BuyFighter();
    EXPECT_EQ(spawns, 1);
    EXPECT_TRUE(Feedbacks(w.scene, "AnimatedGold").empty());
    EXPECT_TRUE(Feedbacks(w.scene, "AnimatedText").empty());
}

TEST_F(MarketTest, ASecondPurchaseCompletesTheFirstWobblesAndStartsThemAgain) {
    // 200 gold pays for both miners, 2 x 25, so a shortage plays no part here.
    OpenWith(200);
    w.Step(20);  // the opening wobble is over
    Transform& market = blueMarket().transform();
    Transform& button = menu->groups[2]->transform();
    menu->BuyMiner();
    w.Step(5);
    ASSERT_NE(market.localScale, (Vector3{1, 1, 1})) << "mid-shake";
    ASSERT_NE(button.localScale, (Vector3{1, 1, 1}));
    menu->BuyMiner();
    // The running wobble is brought to its end before the next begins, so the new one starts from
    // full size and not from a scale caught mid-shake.
    EXPECT_EQ(market.localScale, (Vector3{1, 1, 1})) << "the first wobble was completed";
    EXPECT_EQ(button.localScale, (Vector3{1, 1, 1}));
    EXPECT_TRUE(Tweens::IsTweening(market));
    EXPECT_TRUE(Tweens::IsTweening(button));
    // `OpenWith` cleared the opening's pulse, so these two come from the two purchases; the button
    // wobbles add none.
    EXPECT_EQ(w.haptics.pulses, (std::vector<int>{4, 4})) << "one light pulse per market wobble";
    w.Step(40);
    EXPECT_EQ(market.localScale, (Vector3{1, 1, 1}));
    EXPECT_FALSE(Tweens::IsTweening(button));
}

// 100 gold would pay for a fighter, so the only thing lacking is a market to spawn it at.
TEST_F(MarketTest, NothingIsBoughtBeforeAMarketOpenedTheMenu) {
    Gold(*w.ledger, kBlue) = 100;
    menu->BuyFighter();
    EXPECT_EQ(Gold(*w.ledger, kBlue), 100);
    EXPECT_EQ(spawns, 0);
}

TEST_F(MarketTest, AMenuWithoutALedgerIgnoresOpeningAndBuyingAndSaysSoOnce) {
    OpenWith(100);  // remembers Blue's market
    // Hidden by hand so that the check below can tell a refused opening from a menu that was
    // simply still open.
    menu->gameObject().SetActive(false);
    menu->_glStorage = nullptr;
    w.ui->_globalStorage = nullptr;  // nowhere to find one
    w.log.entries.clear();
    blueMarket().ShowMenu(true);
    menu->BuyFighter();
    menu->Recolor();
    EXPECT_FALSE(menu->gameObject().activeSelf());
    EXPECT_EQ(spawns, 0);
    EXPECT_EQ(Gold(*w.ledger, kBlue), 100);
    // Three calls meet the missing ledger, yet the error is logged once and not on each of them.
    EXPECT_EQ(w.log.Count(Level::Error), 1);
    EXPECT_TRUE(w.log.Contains(Level::Error, "MarketMenu 'MarketMenu' has no ledger"));
}

TEST_F(MarketTest, ButtonWobbleWithoutAButtonDoesNothing) {
    menu->Wauble(nullptr);
    OpenWith(100);
    // The group serves the colour and the wobble alone: without it the purchase still goes
    // through, 100 - 40 = 60.
    menu->groups[0] = nullptr;  // a menu set up without its first group
    menu->BuyFighter();
    menu->Recolor();
    EXPECT_EQ(spawns, 1);
    EXPECT_EQ(Gold(*w.ledger, kBlue), 60);
}

TEST_F(MarketTest, EverySpawnComesFromItsPoolAtItsPlaceAndRaisesOnNewSpawn) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing. The player's one
        // spells out its return type, since `SpawnPlayer` returns the derived pointer and the
        // signatures have to match exactly.
        LivingCharacter* (*spawn)(Market&, Transform*, bool);
        LivingType type;
        // True for units that appear at the market's `_spawnPoint`; leader and player appear at
        // the position of the market's parent instead.
        bool atSpawnPoint;
    };
    const Case cases[] = {
        {"fighter", [](Market& m, Transform* p, bool wb) { return m.SpawnFighter(p, wb); },
         LivingType::Fighter, true},
        {"hunter", [](Market& m, Transform* p, bool wb) { return m.SpawnHunter(p, wb); },
         LivingType::Hunter, true},
        {"miner", [](Market& m, Transform* p, bool wb) { return m.SpawnMiner(p, wb); },
         LivingType::Miner, true},
        {"leader", [](Market& m, Transform* p, bool wb) { return m.SpawnPlFighter(p, wb); },
         LivingType::PlayerFighter, false},
        {"player",
         [](Market& m, Transform* p, bool wb) -> LivingCharacter* { return m.SpawnPlayer(p, wb); },
         LivingType::Player, false},
    };
    Market& m = redMarket();
    Transform* parent = w.islands[1].island->_workerParent;
    for (const Case& c : cases) {
        for (bool withWouble : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (withWouble ? " with a wobble" : ""));
            // Without this wait, a wobble left from the previous round would make the check for no
            // tween fail.
            w.Step(40);  // any wobble is over
            spawns = 0;
            LivingCharacter* made = c.spawn(m, parent, withWouble);
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->_type, c.type);
            EXPECT_EQ(&made->transform().parent()->gameObject(), &parent->gameObject());
            const Vector3 at =
                c.atSpawnPoint ? m._spawnPoint->position() : m.transform().parent()->position();
            EXPECT_EQ(made->transform().position(), at);
            EXPECT_EQ(spawns, 1);
            EXPECT_EQ(Tweens::IsTweening(m.transform()), withWouble);
        }
    }
    EXPECT_TRUE(w.haptics.pulses.empty()) << "a Red market wobbles without a pulse";
}

TEST_F(MarketTest, ASpawnFromAMissingPoolOrOfTheWrongKindGivesNothing) {
    Market& m = redMarket();
    // An unknown pool name yields null, raises no event and puts the name in the error log.
    m.hunterName = "Lumberjack";
    EXPECT_EQ(m.SpawnHunter(nullptr, false), nullptr);
    EXPECT_EQ(spawns, 0);
    EXPECT_TRUE(w.log.Contains(Level::Error, "Lumberjack"));
    m.playerName = "Fighter";  // a pool of characters that are not players
    EXPECT_EQ(m.SpawnPlayer(w.islands[1].island->_fighterParent, false), nullptr);
    // The event is raised although the caller gets null, so a listener cannot take it as proof
    // that a usable player was made.
    EXPECT_EQ(spawns, 1) << "the pool did hand something out";
    EXPECT_TRUE(w.log.Contains(Level::Error, "which is not a LivingPlayer"));
}

// The zone keeps a team of its own, which has to change along with the market's.
TEST_F(MarketTest, ChangingTeamMovesTheZoneAndPointersFollowTheIsland) {
    redMarket().ChangeTeam(TeamType::Pink);
    EXPECT_EQ(redMarket().team, TeamType::Pink);
    EXPECT_EQ(redMarket()._triggerer->team, TeamType::Pink);

    GameObject& p = w.scene.CreateObject("MarketPointer");
    p.AddComponent<ObjectUIPointer>().m_Target = &redMarket().gameObject();
    redMarket()._pointer = p.GetComponent<ObjectUIPointer>();
    redMarket().ShowPointer(false);
    EXPECT_FALSE(p.activeSelf());
    redMarket().ShowPointer(true);
    EXPECT_TRUE(p.activeSelf());
    blueMarket().ShowPointer(false);  // no pointer: nothing to do
}

}  // namespace
