#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "economy/Market.h"
#include "economy/Ship.h"
#include "entities/LimitlessHarvester.h"
#include "entities/LivingCharacter.h"
#include "entities/LivingDeer.h"
#include "entities/LivingPlayer.h"
#include "entities/Storage.h"
#include "flow/CountDisplay.h"
#include "flow/DisplayParent.h"
#include "flow/GameManager.h"
#include "flow/StrengthSlider.h"
#include "host/render/AnimationController.h"
#include "host/render/Renderer.h"
#include "host/scene/GameObject.h"
#include "host/scene/Handle.h"
#include "presentation/CamController.h"
#include "presentation/Column.h"
#include "presentation/Flag.h"
#include "presentation/Inputer.h"
#include "support/FeedbackScene.h"
#include "support/GameScene.h"
#include "support/IslandScene.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

namespace {

constexpr TeamType kBlue = TeamType::Blue;
constexpr TeamType kRed = TeamType::Red;
constexpr TeamType kYellow = TeamType::Yellow;
constexpr TeamType kPink = TeamType::Pink;

// At 1/60 s: 180 frames are 3.0 s, just short of the 3.01 s between the two steps; by 182
// frames both the battle view (3 s) and the second step are over.
constexpr int kJustBeforeSecondStep = 180;
constexpr int kPastSecondStep = 182;

// Four islands 30 units apart with the camera about 8 units behind the player: no island
// is beyond the switching-off distance, so every inhabitant stays on. The default layout
// (200 apart, the camera far back at first) switches the other islands off.
GameScene::Options Archipelago(bool nearTheCamera) {
    GameScene::Options o;
    o.furnish = true;
    if (nearTheCamera) {
        o.levels = {GameLevel{.islands = {{0, 0, 0}, {30, 0, 0}, {0, 0, 30}, {30, 0, 30}}}};
        o.cameraOffset = {0, 0.7f, -0.7f};
    }
    return o;
}

// Everything on an island that a conquest recolours in its second step, with its team.
struct Furniture {
    std::vector<TeamType> teams;  // market, depots, mines, deer, then the workers
    explicit Furniture(const Island& island) {
        teams.push_back(island._market()->team);
        for (const Storage* s : island.storages()) teams.push_back(s->team);
        for (const LimitlessHarvester* m : island.limitless()) teams.push_back(m->team);
        for (const LivingDeer* d : island.deers()) teams.push_back(d->team);
        for (const LivingCharacter* c : island.hunters()) teams.push_back(c->team);
        for (const LivingCharacter* c : island.miners()) teams.push_back(c->team);
    }
    bool AllOf(TeamType t) const {
        for (TeamType x : teams)
            if (x != t) return false;
        return !teams.empty();
    }
};

class ConquestGame {
public:
    explicit ConquestGame(bool nearTheCamera) : g(Archipelago(nearTheCamera)) {
        g.Load();
        g.Step();
    }

    // The island that team t was given at the start.
    Island& of(TeamType t) { return *g.archipelago()->islands()[static_cast<std::size_t>(t)]; }

    // A new Fighter of `home`'s team, made by its market and listed there.
    LivingCharacter& Recruit(Island& home) {
        return *home._market()->SpawnFighter(home._fighterParent, false);
    }
    // Dies: off the island's lists and back to its pool.
    static void Kill(Island& on, LivingCharacter& c) {
        on.RemoveTroop(c);
        c.DestroyPoolObject();
    }
    static void KillDefenders(Island& on) {
        for (const auto* list : {&on.allyTroops(), &on.allyCharacters()}) {
            const auto defenders = *list;
            for (LivingCharacter* c : defenders) Kill(on, *c);
        }
    }
    // A Fighter of team `by` lands on `target` and every defender there dies (the last
    // death hands the island over). Returns the attacker.
    LivingCharacter& Conquer(TeamType by, Island& target) {
        LivingCharacter& attacker = Recruit(of(by));
        g.Land(attacker, of(by), target);
        KillDefenders(target);
        return attacker;
    }

    GameScene g;
};

bool InBattleView(const GameScene& g) { return g.camera->motionType == CameraMotion::Battle; }

// ---- the two steps ------------------------------------------------------------------------

TEST(IslandConquestTest, BlueTakesOneOfRedsTwoIslandsInTwoStepsAndRedKeepsItsShip) {
    ConquestGame w(true);
    Island& red = w.of(kRed);
    Island& pink = w.of(kPink);
    w.Conquer(kRed, pink);  // Red now holds two islands
    w.g.Step(kPastSecondStep);
    ASSERT_EQ(pink.team, kRed);
    ASSERT_TRUE(w.g.inputer->on);

    const Handle<Ship> redShip = red._ship();
    ASSERT_TRUE(redShip);
    std::vector<LivingCharacter*> attackers;
    for (int i = 0; i < 2; ++i) {
        attackers.push_back(&w.Recruit(w.of(kBlue)));
        w.g.Land(*attackers.back(), w.of(kBlue), red, {static_cast<float>(i), 0, 0});
        attackers.back()->Harvest(3, nullptr);  // wounded in the landing
    }
    int changes = 0;
    red.onTeamChange.AddListener([&] { ++changes; });

    // Defenders hold the island until the last of them is gone.
    const std::vector<LivingCharacter*> defenders = [&] {
        std::vector<LivingCharacter*> d = red.allyTroops();
        d.insert(d.end(), red.allyCharacters().begin(), red.allyCharacters().end());
        return d;
    }();
    ASSERT_EQ(defenders.size(), 2u);
    ConquestGame::Kill(red, *defenders[0]);
    EXPECT_EQ(red.team, kRed);
    EXPECT_FALSE(InBattleView(w.g));
    const std::vector<LivingCharacter*> redHunters = red.hunters();
    ConquestGame::Kill(red, *defenders[1]);
    int recounts = 0;  // from the handover on: each death recounts as well
    w.g.display->onCountRecalculation.AddListener([&] { ++recounts; });

    // At once: owner, flags (animated), column, lists, battle view, joystick off.
    EXPECT_EQ(red.team, kBlue);
    EXPECT_EQ(red._column->_renderer->material()->name, "ColumnBlue");
    for (const Flag* f : red.flags()) EXPECT_EQ(f->_animator->setCount("Change"), 1);
    EXPECT_EQ(red.allyTroops(), attackers);
    EXPECT_TRUE(red.enemyTroops().empty());
    EXPECT_TRUE(red.enemyCharacters().empty());
    EXPECT_EQ(red.hunters(), redHunters);  // the workers stay listed
    EXPECT_TRUE(InBattleView(w.g));
    EXPECT_FALSE(w.g.inputer->on);
    EXPECT_TRUE(Furniture(red).AllOf(kRed));

    // Half-conquered until 3.01 s: the view ends at 3 s, the rest waits.
    w.g.Step(kJustBeforeSecondStep);
    EXPECT_TRUE(Furniture(red).AllOf(kRed));
    for (const LivingCharacter* c : attackers) EXPECT_EQ(c->currValue(), c->fullValue - 3);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(recounts, 0);

    w.g.Step(kPastSecondStep - kJustBeforeSecondStep);
    EXPECT_FALSE(InBattleView(w.g));
    EXPECT_TRUE(w.g.inputer->on);
    EXPECT_TRUE(Furniture(red).AllOf(kBlue));
    for (const LivingCharacter* c : attackers) EXPECT_EQ(c->currValue(), c->fullValue);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(recounts, 1);
    for (const Flag* f : red.flags()) EXPECT_EQ(f->_renderer->materials[1].name, "FlagBlue");
    // Red holds Pink's island still: its ship stays, in Red.
    EXPECT_EQ(red._ship(), redShip.get());
    ASSERT_TRUE(redShip);
    EXPECT_EQ(redShip->team, kRed);
    EXPECT_EQ(std::count(w.g.events.begin(), w.g.events.end(), "win"), 0);

    w.g.Step(240);
    EXPECT_TRUE(redShip);
    EXPECT_EQ(changes, 1);  // one second step per conquest
}

TEST(IslandConquestTest, BlueTakingEveryLastIslandSinksEachShipAndWinsWithTheLast) {
    ConquestGame w(true);
    for (TeamType victim : {kRed, kYellow, kPink}) {
        SCOPED_TRACE(TeamTypeName(victim));
        Island& island = w.of(victim);
        const Handle<Ship> ship = island._ship();
        ASSERT_TRUE(ship);
        w.Conquer(kBlue, island);
        ASSERT_EQ(island.team, kBlue);
        w.g.Step(kJustBeforeSecondStep);
        EXPECT_EQ(island._ship(), ship.get());
        EXPECT_TRUE(std::find(w.g.events.begin(), w.g.events.end(), "win") == w.g.events.end());

        w.g.Step(kPastSecondStep - kJustBeforeSecondStep);
        EXPECT_EQ(island._ship(), nullptr);  // forgotten at once
        ASSERT_TRUE(ship);                   // goes down 3 s later
        w.g.Step(178);
        EXPECT_TRUE(ship);
        w.g.Step(4);
        EXPECT_FALSE(ship);
    }
    EXPECT_EQ(std::count(w.g.events.begin(), w.g.events.end(), "win"), 1);
    EXPECT_FALSE(w.g.game->gameOn());
    EXPECT_FALSE(w.g.inputer->on);
    EXPECT_TRUE(w.g.archipelago()->liveIslands == (std::vector<bool>{true, false, false, false}));
    // Blue's own ship was never anyone's last island.
    EXPECT_NE(w.of(kBlue)._ship(), nullptr);
}

TEST(IslandConquestTest, AYellowLeaderListedAfterARedFighterStillWinsAndTheFighterTurnsYellow) {
    ConquestGame w(true);
    Island& pink = w.of(kPink);
    LivingCharacter& redFighter = w.Recruit(w.of(kRed));
    w.g.Land(redFighter, w.of(kRed), pink, {2, 0, 0});
    LivingCharacter& yellowLeader = *w.of(kYellow).allyCharacters().front();
    ASSERT_EQ(yellowLeader._type, LivingType::PlayerFighter);
    w.g.Land(yellowLeader, w.of(kYellow), pink, {-2, 0, 0});
    redFighter.Harvest(4, nullptr);
    w.KillDefenders(pink);

    EXPECT_EQ(pink.team, kYellow);
    EXPECT_EQ(pink.allyCharacters(), std::vector<LivingCharacter*>{&yellowLeader});
    EXPECT_EQ(pink.allyTroops(), std::vector<LivingCharacter*>{&redFighter});
    EXPECT_TRUE(pink.enemyCharacters().empty());
    EXPECT_TRUE(pink.enemyTroops().empty());
    EXPECT_TRUE(w.g.inputer->on);  // not Blue's conquest

    w.g.Step(kJustBeforeSecondStep);
    EXPECT_EQ(redFighter.team, kRed);
    EXPECT_TRUE(w.g.strength->sliders().empty());
    w.g.Step(kPastSecondStep - kJustBeforeSecondStep);
    EXPECT_EQ(w.g.strength->sliders().size(), 4u);  // the bar redrew
    // Whoever stands on the island takes its owner's team, and is healed as its own.
    EXPECT_EQ(redFighter.team, kYellow);
    EXPECT_EQ(redFighter.currValue(), redFighter.fullValue);
    EXPECT_TRUE(Furniture(pink).AllOf(kYellow));
    // Pink held nothing else: its ship sinks.
    EXPECT_EQ(pink._ship(), nullptr);
}

// ---- the battle view and the joystick ------------------------------------------------------

TEST(IslandConquestTest, OnlyBlueConquestsTurnTheJoystickOffForTheBattleView) {
    struct Case {
        const char* what;
        TeamType by, victim;
        bool nearTheCamera;
        bool joystickOff;
    };
    for (const Case& c : {Case{"Blue takes Red", kBlue, kRed, true, true},
                          Case{"Red takes Yellow far away", kRed, kYellow, false, false},
                          Case{"Red takes Blue's island", kRed, kBlue, true, false}}) {
        SCOPED_TRACE(c.what);
        ConquestGame w(c.nearTheCamera);
        Island& victim = w.of(c.victim);
        if (c.victim == kBlue) {
            // The player has sailed away: the island stands undefended.
            LivingPlayer& player = *w.g.camera->_target;
            victim.RemoveTroop(player);
            player.transform().SetParent(nullptr);
        }
        w.Conquer(c.by, victim);
        ASSERT_EQ(victim.team, c.by);
        for (int frames : {1, 178}) {
            w.g.Step(frames);
            EXPECT_TRUE(InBattleView(w.g));
            EXPECT_EQ(w.g.inputer->on, !c.joystickOff);
        }
        w.g.Step(3);
        EXPECT_FALSE(InBattleView(w.g));
        EXPECT_TRUE(w.g.inputer->on);
        EXPECT_TRUE(w.g.game->gameOn());
    }
}

TEST(IslandConquestTest, CallsWhileDefendersStandOrWithoutAttackersStartNothing) {
    for (const bool attackerLands : {true, false}) {
        SCOPED_TRACE(attackerLands ? "defenders listed" : "no attackers");
        ConquestGame w(true);
        Island& red = w.of(kRed);
        if (attackerLands) {
            LivingCharacter& attacker = w.Recruit(w.of(kBlue));
            w.g.Land(attacker, w.of(kBlue), red);
        } else {
            w.KillDefenders(red);
        }
        int changes = 0;
        red.onTeamChange.AddListener([&] { ++changes; });
        red.ConquerIsland(kBlue);
        EXPECT_EQ(red.team, kRed);
        EXPECT_FALSE(InBattleView(w.g));
        EXPECT_TRUE(w.g.inputer->on);
        for (const Flag* f : red.flags()) EXPECT_EQ(f->_animator->setCount("Change"), 0);
        w.g.Step(kPastSecondStep);
        EXPECT_EQ(changes, 0);
        EXPECT_TRUE(Furniture(red).AllOf(kRed));
    }
}

// ---- two conquests in a row ----------------------------------------------------------------

TEST(IslandConquestTest, ASecondConquestWithinTheDelayRunsItsOwnSecondStep) {
    ConquestGame w(true);
    Island& red = w.of(kRed);
    const Handle<Ship> ship = red._ship();
    LivingCharacter& blue = w.Conquer(kBlue, red);  // Red's last island: share 1
    ASSERT_EQ(red.team, kBlue);
    int changes = 0;
    std::vector<TeamType> ownersAtChange;
    red.onTeamChange.AddListener([&] {
        ++changes;
        ownersAtChange.push_back(red.team);
    });

    w.g.Step(60);
    // Yellow lands and the Blue attacker falls: Blue holds two islands, so share 0.
    LivingCharacter& yellow = w.Recruit(w.of(kYellow));
    w.g.Land(yellow, w.of(kYellow), red);
    ConquestGame::Kill(red, blue);
    ASSERT_EQ(red.team, kYellow);
    EXPECT_EQ(red.allyTroops(), std::vector<LivingCharacter*>{&yellow});
    for (const Flag* f : red.flags()) EXPECT_EQ(f->_animator->setCount("Change"), 2);

    // The first view ends first and brings the joystick back; Yellow's needs none.
    w.g.Step(kPastSecondStep - 60);
    EXPECT_TRUE(w.g.inputer->on);
    // The first second step applies the owner of its own time: Yellow, and sinks Red's ship.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(Furniture(red).AllOf(kYellow));
    EXPECT_EQ(red._ship(), nullptr);

    w.g.Step(60);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(ownersAtChange, (std::vector<TeamType>{kYellow, kYellow}));
    EXPECT_TRUE(Furniture(red).AllOf(kYellow));
    w.g.Step(kPastSecondStep);
    EXPECT_FALSE(ship);  // sunk once, 3 s after the first second step
    EXPECT_EQ(changes, 2);
}

// ---- a third team on the island --------------------------------------------------------------

// Red's island falls to Yellow; a third side lands while it is half-conquered. It came to
// fight Yellow, not to join it: once the hand-over is done it keeps its team, and when
// Yellow's last defender falls the island is its.
TEST(IslandConquestTest, AThirdSideLandingWhileTheIslandIsTakenFightsOnAndCanTakeIt) {
    struct Case {
        const char* what;
        TeamType side;
        bool player;
    };
    for (const Case& c :
         {Case{"a Pink fighter", kPink, false}, Case{"the Blue player", kBlue, true}}) {
        SCOPED_TRACE(c.what);
        ConquestGame w(true);
        Island& red = w.of(kRed);
        LivingCharacter& yellow = w.Conquer(kYellow, red);
        ASSERT_EQ(red.team, kYellow);
        w.g.Step(60);
        Island& home = w.of(c.side);
        LivingCharacter& third =
            c.player ? static_cast<LivingCharacter&>(*w.g.camera->_target) : w.Recruit(home);
        w.g.Land(third, home, red, {2, 0, 0});
        ASSERT_EQ(red.team, kYellow);

        w.g.Step(kPastSecondStep);
        EXPECT_EQ(third.team, c.side);
        EXPECT_EQ(yellow.team, kYellow);
        EXPECT_EQ(red.allyTroops(), std::vector<LivingCharacter*>{&yellow});
        const auto& listed = c.player ? red.enemyCharacters() : red.enemyTroops();
        EXPECT_EQ(listed, std::vector<LivingCharacter*>{&third});

        ConquestGame::Kill(red, yellow);
        EXPECT_EQ(red.team, c.side);
        EXPECT_TRUE(red.enemyTroops().empty());
        EXPECT_TRUE(red.enemyCharacters().empty());
    }
}

// Red lands first on Yellow's island, the player and a Blue fighter beside it. Red takes the
// island, but the player's side never joins another team's: it stays Blue, fighting on.
TEST(IslandConquestTest, ThePlayersSideFightingBesideAnotherTeamsConquestStaysItsOwn) {
    ConquestGame w(true);
    Island& yellow = w.of(kYellow);
    LivingCharacter& redLeader = *w.of(kRed).allyCharacters().front();
    w.g.Land(redLeader, w.of(kRed), yellow, {-2, 0, 0});
    LivingCharacter& player = *w.g.camera->_target;
    w.g.Land(player, w.of(kBlue), yellow, {2, 0, 0});
    LivingCharacter& blueFighter = w.Recruit(w.of(kBlue));
    w.g.Land(blueFighter, w.of(kBlue), yellow, {3, 0, 0});
    w.KillDefenders(yellow);
    ASSERT_EQ(yellow.team, kRed);
    EXPECT_EQ(yellow.allyCharacters(), std::vector<LivingCharacter*>{&redLeader});
    EXPECT_TRUE(yellow.allyTroops().empty());
    EXPECT_EQ(yellow.enemyCharacters(), std::vector<LivingCharacter*>{&player});
    EXPECT_EQ(yellow.enemyTroops(), std::vector<LivingCharacter*>{&blueFighter});
    EXPECT_TRUE(w.g.inputer->on);  // not Blue's conquest

    w.g.Step(kPastSecondStep);
    EXPECT_EQ(player.team, kBlue);
    EXPECT_EQ(blueFighter.team, kBlue);
    EXPECT_EQ(redLeader.team, kRed);
    ConquestGame::Kill(yellow, redLeader);
    EXPECT_EQ(yellow.team, kBlue);
    EXPECT_EQ(yellow.allyCharacters(), std::vector<LivingCharacter*>{&player});
}

// A Red fighter taken in with Yellow's conquest is listed as a defender while it is still
// Red's; dying before the hand-over, it must leave the list (its pooled body would otherwise
// be counted, and later be somebody else).
TEST(IslandConquestTest, AnAttackerTakenInWithTheConquerorLeavesTheListsWhenItDiesAtOnce) {
    ConquestGame w(true);
    Island& pink = w.of(kPink);
    LivingCharacter& redFighter = w.Recruit(w.of(kRed));
    w.g.Land(redFighter, w.of(kRed), pink, {2, 0, 0});
    LivingCharacter& yellowLeader = *w.of(kYellow).allyCharacters().front();
    w.g.Land(yellowLeader, w.of(kYellow), pink, {-2, 0, 0});
    w.KillDefenders(pink);
    ASSERT_EQ(pink.team, kYellow);
    ASSERT_EQ(pink.allyTroops(), std::vector<LivingCharacter*>{&redFighter});

    ConquestGame::Kill(pink, redFighter);
    EXPECT_TRUE(pink.allyTroops().empty());
    EXPECT_EQ(pink.allyCharacters(), std::vector<LivingCharacter*>{&yellowLeader});
    EXPECT_EQ(pink.team, kYellow);
}

bool ListedForFighting(const Island& island, const LivingCharacter& c) {
    for (const auto* list : {&island.allyTroops(), &island.allyCharacters(), &island.enemyTroops(),
                             &island.enemyCharacters()})
        if (std::find(list->begin(), list->end(), &c) != list->end()) return true;
    return false;
}

// Red's attackers on the island Yellow takes are listed as Yellow's at once, in their own
// team until the hand-over turns them; one that lands meanwhile is listed as an enemy and
// stays Red. Dying, each leaves the lists all the same: a pooled body left listed would be
// taken aboard and would hold the island against every later attack.
TEST(IslandConquestTest, AThirdTeamsAttackerDyingAroundTheHandOverLeavesTheLists) {
    struct Case {
        const char* what;
        bool leader;
        bool landsBeforeTheSecondStep;
    };
    for (const Case& c : {Case{"a Red Fighter beside the Yellow leader", false, false},
                          Case{"a Red leader beside the Yellow leader", true, false},
                          Case{"a Red Fighter landing before the second step", false, true}}) {
        SCOPED_TRACE(c.what);
        ConquestGame w(true);
        Island& pink = w.of(kPink);
        Island& redHome = w.of(kRed);
        LivingCharacter& yellowLeader = *w.of(kYellow).allyCharacters().front();
        const auto landRed = [&] {
            LivingCharacter& r = c.leader ? *redHome.allyCharacters().front() : w.Recruit(redHome);
            w.g.Land(r, redHome, pink, {2, 0, 0});
            return &r;
        };
        w.g.Land(yellowLeader, w.of(kYellow), pink, {-2, 0, 0});
        LivingCharacter* red = c.landsBeforeTheSecondStep ? nullptr : landRed();
        w.KillDefenders(pink);
        ASSERT_EQ(pink.team, kYellow);
        w.g.Step(60);
        if (c.landsBeforeTheSecondStep) {
            red = landRed();
            ASSERT_EQ(pink.team, kYellow);
            w.g.Step(kPastSecondStep);
            ASSERT_EQ(red->team, kRed);
        }
        ASSERT_TRUE(ListedForFighting(pink, *red));

        ConquestGame::Kill(pink, *red);
        EXPECT_FALSE(ListedForFighting(pink, *red));
        w.g.Step(kPastSecondStep);
        // Yellow's leader sails away; Blue lands on the empty island and takes it.
        pink.RemoveTroop(yellowLeader);
        w.Conquer(kBlue, pink);
        EXPECT_EQ(pink.team, kBlue);
    }
}

// ---- a switched-off island ----------------------------------------------------------------

// Per team, the workers the islands of that team list (not destroyed).
std::vector<int> WorkersHeld(const IslandGenerator& archipelago, bool hunters) {
    std::vector<int> held(4, 0);
    for (const Island* island : archipelago.islands())
        for (const LivingCharacter* c : hunters ? island->hunters() : island->miners())
            if (!c->destroyed()) ++held[static_cast<std::size_t>(island->team)];
    return held;
}

// The hand-over's recount comes after the workers changed team, hidden ones too: the
// counters show what the islands hold from then on, not the old owner's split.
TEST(IslandConquestTest, TheCountersMatchTheIslandsWorkersOnceTheHandOverIsDone) {
    for (const bool nearTheCamera : {true, false}) {
        SCOPED_TRACE(nearTheCamera ? "switched on" : "switched off");
        ConquestGame w(nearTheCamera);
        Island& yellow = w.of(kYellow);
        ASSERT_EQ(yellow.islandEnabled(), nearTheCamera);
        const std::vector<LivingCharacter*> workers = yellow.hunters();
        ASSERT_FALSE(workers.empty());
        w.Conquer(kRed, yellow);
        w.g.Step(kPastSecondStep);
        EXPECT_EQ(yellow.team, kRed);
        for (const LivingCharacter* c : workers) {
            EXPECT_EQ(c->team, kRed);
            EXPECT_EQ(c->gameObject().activeSelf(), nearTheCamera);
        }
        EXPECT_EQ(w.g.hunterCounter->counts, WorkersHeld(*w.g.archipelago(), true));
        EXPECT_EQ(w.g.minerCounter->counts, WorkersHeld(*w.g.archipelago(), false));
    }
}

TEST(IslandConquestTest, ACrewAboardTheIslandsShipStandsOnNoIslandAndKeepsItsTeam) {
    ConquestGame w(true);
    w.Conquer(kRed, w.of(kPink));  // Red keeps an island, so its ship does not sink
    w.g.Step(kPastSecondStep);
    Island& red = w.of(kRed);
    LivingCharacter& sailor = w.Recruit(red);
    red.RemoveTroop(sailor);  // boarded
    sailor.transform().SetParent(&red._ship()->transform(), false);
    sailor._jumpState = JumpingState::OnShip;

    w.Conquer(kBlue, red);
    w.g.Step(kPastSecondStep);
    ASSERT_TRUE(Furniture(red).AllOf(kBlue));
    EXPECT_EQ(sailor.team, kRed);
}

// ---- outside an archipelago ----------------------------------------------------------------

TEST(IslandConquestTest, AnIslandOutsideAnArchipelagoChangesHandsAndSaysWhatItSkips) {
    IslandScene w;
    w.StaffAll();
    w.Step();
    Island& red = *w.islands[1].island;
    LivingCharacter* attacker = w.Spawn("Fighter", 0);
    w.log.entries.clear();
    w.Land(*attacker, 0, 1);
    ASSERT_EQ(red.team, kBlue);
    EXPECT_TRUE(w.log.Contains(LogSink::Level::Warning,
                               "Island 'Island1' changes hands without a battle view: the game "
                               "controller has no `_camera` (CamController)"));
    EXPECT_TRUE(w.log.Contains(LogSink::Level::Warning,
                               "Island 'Island1' has no IslandGenerator among its parents: its "
                               "old team keeps its ship and nobody checks for a win"));
    w.Step(kPastSecondStep);
    EXPECT_EQ(w.islands[1].market->team, kBlue);
    EXPECT_EQ(w.islands[1].meatDepot->team, kBlue);
    EXPECT_EQ(w.islands[1].mines[1]->team, kBlue);
    EXPECT_EQ(red._ship(), w.islands[1].ship);
}

}  // namespace
