/*
 * Plays games through the controller, from start-up to a win, a loss or a reload. Loading the
 * scene builds the level and starts the game in the same call, raising "load" and then "start". A
 * pause during a game saves and flushes; a win or loss ends the game and sets the stored "load" to
 * 0, which decides whether the next start resumes. Next and Restart only ask for a reload, which
 * the following Step carries out with a new controller. The fixture records signals, screens,
 * haptics and analytics, so the tests can compare whole sequences.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "economy/GlobalStorage.h"
#include "economy/Market.h"
#include "entities/LivingCharacter.h"
#include "entities/LivingPlayer.h"
#include "flow/CountDisplay.h"
#include "flow/DisplayParent.h"
#include "flow/GameManager.h"
#include "flow/Generator.h"
#include "flow/Level.h"
#include "flow/UIManager.h"
#include "host/scene/Behaviour.h"
#include "host/scene/GameObject.h"
#include "host/scene/Time.h"
#include "host/tween/Tweens.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "presentation/CamController.h"
#include "presentation/Inputer.h"
#include "support/GameScene.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

namespace {

using Events = std::vector<std::string>;

// Which of the four screens (load, game, lose, win) are shown.
std::vector<bool> Shown(const GameScene& g) {
    // The order is that of g.screens, so {false, true, false, false} means the game screen alone.
    // A screen's own switch is read, whatever its parents' state.
    std::vector<bool> shown;
    for (GameObject* s : g.screens) shown.push_back(s->activeSelf());
    return shown;
}

// The names in list order record how the islands were shuffled, which lets a test compare the
// order before and after a reload.
std::vector<std::string> IslandNames(const GameScene& g) {
    std::vector<std::string> names;
    for (Island* i : g.archipelago()->islands()) names.push_back(i->name());
    return names;
}

int Errors(const GameScene& g) { return g.log.Count(LogSink::Level::Error); }
int Warnings(const GameScene& g) { return g.log.Count(LogSink::Level::Warning); }

TEST(GameManagerTest, FirstStartWithAnEmptyStoreBuildsLevelOneAndStartsAtOnce) {
    GameScene g;
    g.Load();

    EXPECT_EQ(g.events, (Events{"load", "start"})) << "onGameLoad comes before onGameStart";
    EXPECT_TRUE(g.game->gameOn()) << "started while the controller was made, before any frame";
    EXPECT_EQ(g.ui->level(), 1);
    EXPECT_FALSE(g.store.HasKey("load"));
    ASSERT_NE(g.level(), nullptr);
    EXPECT_EQ(g.level()->name(), "Level");
    EXPECT_EQ(g.store.GetInt("indexCount", -1), 4) << "a new archipelago was built";
    // Building the archipelago has written keys such as "indexCount", but starting a game does not
    // flush them.
    EXPECT_EQ(g.store.flushCount(), 0);
    EXPECT_EQ(Time::targetFrameRate(), 60);

    EXPECT_EQ(Shown(g), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(g.levelText->text, "Level 1");

    LivingPlayer* player = g.level()->_player;
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->currIsland(), g.archipelago()->islands()[0])
        << "the player starts on island 0";
    EXPECT_TRUE(g.inputer->on);
    EXPECT_EQ(g.inputer->_player, player);
    EXPECT_EQ(g.camera->_target, player);
    // The camera stands at the player's position plus {0, 110, -110}, and is already there before
    // any frame has run.
    const Vector3 expected = player->transform().position() + Vector3{0, 10, -10} * 11.0f;
    EXPECT_EQ(g.camera->transform().position(), expected);

    EXPECT_EQ(g.analytics.reports, (std::vector<double>{-1.0})) << "one game-start report";
    EXPECT_TRUE(g.haptics.pulses.empty());
    EXPECT_EQ(Errors(g), 0);
    EXPECT_EQ(Warnings(g), 0);

    g.Step(60);
    EXPECT_TRUE(g.game->gameOn());
    EXPECT_EQ(g.events, (Events{"load", "start"})) << "no per-frame work of its own";
}

// The number counts from 1, so with two templates 2 picks the second, "Level B". A 3 is past the
// end and one of the two is drawn instead, while the number shown and the number stored both stay
// 3.
TEST(GameManagerTest, TheLevelNumberChoosesTheTemplateAndOneBeyondThemDrawsAtRandom) {
    const std::vector<GameLevel> levels{{"Level A"}, {"Level B"}};
    {
        GameScene g({.levels = levels});
        g.store.SetInt("_level", 2);
        g.Load();
        EXPECT_EQ(g.level()->name(), "Level B");
    }
    std::set<std::string> built;
    // The seeds are fixed, so the draws are the same on each run. Between them the 16 must produce
    // both templates, which a choice stuck on one of them would not.
    for (std::uint64_t seed = 1; seed <= 16; ++seed) {
        GameScene g({.levels = levels, .seed = seed});
        g.store.SetInt("_level", 3);
        g.Load();
        ASSERT_NE(g.level(), nullptr);
        built.insert(g.level()->name());
        EXPECT_EQ(g.generator->GetComponentsInChildren<Level>().size(), 1u)
            << "one level per start";
        EXPECT_EQ(g.ui->level(), 3);
        EXPECT_EQ(g.store.GetInt("_level", -1), 3) << "the stored number is left alone";
        EXPECT_TRUE(g.game->gameOn());
    }
    EXPECT_EQ(built, (std::set<std::string>{"Level A", "Level B"}));
}

// The first call ends the game and the later two do nothing. After a win, a loss must add no
// signal, pulse, report or screen, and the same holds the other way round. The reports tell the
// outcomes apart: -1 for a start, 1 for a win, 0 for a loss.
TEST(GameManagerTest, WinAndLossEachTakeEffectOnlyOncePerGame) {
    struct Case {
        const char* what;
        bool winFirst;
        Events events;
        std::vector<int> pulses;
        std::vector<double> reports;
        std::vector<bool> shown;
    };
    const Case cases[] = {
        {"win, then loss",
         true,
         {"load", "start", "win"},
         {1},
         {-1.0, 1.0},
         {false, false, false, true}},
        {"loss, then win",
         false,
         {"load", "start", "lose"},
         {3},
         {-1.0, 0.0},
         {false, false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameScene g;
        g.Load();
        g.Step();
        // This puts a flushed "load" = 1 in place. The checks below need it to tell the live
        // value, set to 0 by the end of the game, from the flushed copy, which still says 1.
        g.scene.NotifyPause(true);  // a save: "load" = 1 is on disk
        ASSERT_EQ(g.store.flushCount(), 1);

        if (c.winFirst) {
            g.game->Win();
            g.game->Lose();
            g.game->Win();
        } else {
            g.game->Lose();
            g.game->Win();
            g.game->Lose();
        }
        EXPECT_EQ(g.events, c.events);
        EXPECT_EQ(g.haptics.pulses, c.pulses);
        EXPECT_EQ(g.analytics.reports, c.reports);
        EXPECT_EQ(Shown(g), c.shown);
        EXPECT_FALSE(g.game->gameOn());
        EXPECT_FALSE(g.inputer->on) << "the joystick is switched off";
        EXPECT_EQ(g.store.GetInt("load", -1), 0);
        EXPECT_EQ(std::get<int>(g.store.flushed().at("load")), 1)
            << "the end of a game is not flushed";
        EXPECT_EQ(g.store.flushCount(), 1);
    }
}

// A save writes what the ledger and counters hold in memory, so both must be filled by the end of
// loading. If they waited for their first frame, an early pause would store empty ones over the
// player's data.
TEST(GameManagerTest, ASaveBeforeTheFirstFrameWritesTheLedgerAndTheArmies) {
    GameScene g;
    g.Load();
    int changes = 0;
    // Added after loading, so it hears only changes made later. The first frame must find the
    // ledger already filled and signal nothing.
    g.ledger->onValueChange.AddListener([&] { ++changes; });
    // No frame yet: the host may report a pause while the level loads.
    EXPECT_EQ(g.ledger->resourses, (std::vector<std::vector<int>>(4, {0, 100})));
    EXPECT_EQ(g.fighterCounter->counts, (std::vector<int>{1, 2, 2, 2}));
    g.scene.NotifyPause(true);
    ASSERT_EQ(g.store.flushCount(), 1);
    const auto saved = [&](const std::string& key) {
        return std::get<int>(g.store.flushed().at(key));
    };
    // The ledger stores its number of teams, then each amount by team and resource index.
    // "GlobalStorage0outIndex1" is team 0, resource 1: the 100 in {0, 100}.
    EXPECT_EQ(saved("GlobalStorage resouceCount"), 4);
    EXPECT_EQ(saved("GlobalStorage0outIndex1"), 100);
    EXPECT_EQ(saved("CountDisplayFightercountCount"), 4);
    EXPECT_EQ(saved("CountDisplayFightercount1"), 2);

    g.Step();
    EXPECT_EQ(g.ledger->resourses.size(), 4u) << "the first frame fills nothing on top";
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(g.fighterCounter->counts, (std::vector<int>{1, 2, 2, 2}));
    EXPECT_EQ(Errors(g), 0);
    EXPECT_EQ(Warnings(g), 0);
}

// Everything is moved away from what a new game would give before saving, so each match after the
// reload shows that the value was read back and not drawn again.
TEST(GameManagerTest, ASavedGameResumesTheShuffleTheLedgerTheWorkersAndTheArmies) {
    GameScene g({.seed = 7});
    g.Load();
    g.Step();
    const std::vector<std::string> order = IslandNames(g);
    std::vector<std::size_t> hunters;
    for (Island* i : g.archipelago()->islands()) hunters.push_back(i->hunters().size());
    // Eight different numbers, so that a swapped team or resource would show.
    g.ledger->resourses = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    // Armies that a new game does not draw: Blue's market makes two Fighters (each making
    // recounts), and Red's Fighter falls (a death recounts).
    Island& blue = *g.archipelago()->islands()[0];
    for (int i = 0; i < 2; ++i) blue._market()->SpawnFighter(blue._fighterParent, false);
    Island& red = *g.archipelago()->islands()[1];
    LivingCharacter* redFighter = nullptr;
    for (LivingCharacter* c : red.allyTroops())
        if (c->_type == LivingType::Fighter) redFighter = c;
    ASSERT_NE(redFighter, nullptr);
    // Taking the full value at once kills the Fighter, which leaves Red with its leader and lowers
    // its count from 2 to 1.
    redFighter->Harvest(redFighter->fullValue, nullptr);
    // The save writes the counters' numbers and not the characters themselves, so they must be up
    // to date before the pause below.
    g.display->RecalculateCounts();
    ASSERT_EQ(g.fighterCounter->counts, (std::vector<int>{3, 1, 2, 2}));
    g.scene.NotifyPause(true);
    // Worker counts that no new game of these islands draws.
    g.store.SetInt("1hunterCount", 5);
    // The "1" in the key is the island's index. The store is edited after the pause, so that save
    // cannot put the drawn number back, and the expected list gets the same 5.
    hunters[1] = 5;

    // Restarting with no win or loss leaves "load" at 1, so the reload resumes the saved game. The
    // islands and characters taken above belong to the old scene and must not be used after the
    // next Step.
    g.game->Restart();
    g.Step();
    EXPECT_EQ(g.events, (Events{"load", "start", "restart", "load", "start"}));
    EXPECT_TRUE(g.game->gameOn());
    EXPECT_EQ(IslandNames(g), order) << "every team is back on its starting island";
    EXPECT_TRUE(g.ledger->loaded);
    EXPECT_EQ(g.ledger->resourses, (std::vector<std::vector<int>>{{1, 2}, {3, 4}, {5, 6}, {7, 8}}));
    const auto& islands = g.archipelago()->islands();
    for (std::size_t i = 0; i < islands.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(islands[i]->team, static_cast<TeamType>(i));
        EXPECT_EQ(islands[i]->hunters().size(), hunters[i]);
    }
    // Blue: the player and 2 Fighters; Red: its leader alone; the others a leader and 1.
    const std::size_t leaders[] = {1, 1, 1, 1}, troops[] = {2, 0, 1, 1};
    // A saved count includes the leader or player, so the Fighters to bring back are one fewer:
    // Blue's 3 gives the player and 2, Red's 1 gives the leader and none.
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(islands[i]->allyCharacters().size(), leaders[i]);
        EXPECT_EQ(islands[i]->allyTroops().size(), troops[i]);
    }
    g.Step();  // the new counters' first frame
    EXPECT_EQ(g.fighterCounter->counts, (std::vector<int>{3, 1, 2, 2})) << "the same armies";
    EXPECT_EQ(Errors(g), 0);
}

// The level builds itself as a new game before the controller could hand it the saved armies, and
// must not be built a second time. The ledger is read separately, so it still comes from the save.
TEST(GameManagerTest, ALevelThatBuildsItselfIgnoresTheSavedArmies) {
    GameScene g({.levels = {{.name = "Level", .initInStart = true}}, .fighters = {2, 3}});
    g.store.SetInt("load", 1);
    g.store.SetInt("CountDisplayFightercountCount", 4);
    // Armies of 5 would give each team 4 Fighters beside its leader, far from the new game's one,
    // so any use of the save would be plain.
    for (int t = 0; t < 4; ++t) g.store.SetInt("CountDisplayFightercount" + std::to_string(t), 5);
    g.store.SetInt("1hunterCount", 7);
    g.Load();

    ASSERT_TRUE(g.game->gameOn());
    const auto& islands = g.archipelago()->islands();
    EXPECT_EQ(islands[0]->allyCharacters().size(), 1u);
    EXPECT_TRUE(islands[0]->allyTroops().empty()) << "a new game: the player alone";
    for (std::size_t i = 1; i < islands.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(islands[i]->allyCharacters().size(), 1u);
        EXPECT_EQ(islands[i]->allyTroops().size(), 1u)
            << "2 drawn fighters: a leader and one Fighter";
        EXPECT_EQ(islands[i]->hunters().size(), 2u) << "new-game hunters, not the saved 7";
    }
    EXPECT_EQ(g.CountActive(LivingType::Player), 1) << "the level was built once";
    EXPECT_TRUE(g.ledger->loaded) << "the controller still reads the saved ledger";
}

// Starts a move while the scene is still being made. The callback reads `completed` when it runs,
// not when the tween is created, so the test can set the pointer after adding the component.
class TweenOnAwake : public Behaviour {
public:
    bool* completed = nullptr;

protected:
    void Awake() override {
        Tweens::Move(transform(), {10, 0, 0}, 0.2f).OnComplete([this] { *completed = true; });
    }
};

TEST(GameManagerTest, StartUpStopsEarlierTweensWithoutCompletingThemAndThenFadesIn) {
    bool completed = false;
    // Mover is created ahead of the controller, so its tween is already running when start-up
    // stops them all.
    GameScene g({.beforeBuild = [&](Scene& s) {
        s.CreateObject("Mover").AddComponent<TweenOnAwake>().completed = &completed;
    }});
    g.Load();
    EXPECT_EQ(g.fade->color.a, 1.0f);
    // At 60 frames a second this is half a second, longer than the 0.2-second move. Had the tween
    // survived, Mover would be at {10, 0, 0} and the flag set.
    g.Step(30);
    EXPECT_FALSE(completed);
    EXPECT_EQ(g.scene.Find("Mover")->transform().position(), (Vector3{0, 0, 0}));
    EXPECT_EQ(g.fade->color.a, 0.0f) << "the loading fade started after the tweens were stopped";
}

// Both calls go through the same steps, and only the expected signal differs. A win does not raise
// the level number by itself, so even Next starts level 1 again here.
TEST(GameManagerTest, NextAndRestartReloadTheSameSceneAndDifferOnlyInTheirSignal) {
    struct Case {
        const char* signal;
        void (GameManager::*call)();
    };
    for (const Case& c :
         {Case{"next", &GameManager::Next}, Case{"restart", &GameManager::Restart}}) {
        SCOPED_TRACE(c.signal);
        GameScene g;
        g.store.SetInt("_level", 1);
        g.Load();
        g.Step();
        g.game->Win();
        bool completed = false;
        // This half-second tween moves the camera of the scene about to be replaced. The 60 frames
        // run later give it time to finish if the reload had left it alive.
        Tweens::Move(g.camera->transform(), {0, 50, 0}, 0.5f).OnComplete([&] { completed = true; });

        (g.game->*c.call)();
        EXPECT_EQ(g.events.back(), c.signal) << "raised before the reload";
        EXPECT_EQ(g.scene.loadCount(), 1) << "the reload happens at the end of the frame";
        g.Step();
        EXPECT_EQ(g.scene.loadCount(), 2);
        EXPECT_EQ(g.events, (Events{"load", "start", "win", c.signal, "load", "start"}));
        EXPECT_TRUE(g.game->gameOn()) << "a fresh controller started a new game";
        EXPECT_EQ(g.store.GetInt("_level", -1), 1) << "the level number does not advance";
        EXPECT_EQ(g.ui->level(), 1);
        g.Step(60);
        EXPECT_FALSE(completed) << "tweens are stopped without completing";
        EXPECT_EQ(Errors(g), 0);
    }
}

// There are two ways to end up without a level: spawning with no templates, and not spawning with
// no level placed. Each logs its own cause, followed by the same final error.
TEST(GameManagerTest, ASceneWithoutALevelSaysWhatItLacksAndDoesNotStart) {
    struct Case {
        const char* what;
        bool spawn;
        const char* error;
    };
    const Case cases[] = {
        {"spawn, no templates", true, "`spawn` is set but `levelInstances` is empty"},
        {"no spawn, no child level", false, "no Level sits on the generator or among its children"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameScene g({.levels = {}, .spawn = c.spawn});
        g.Load();
        EXPECT_TRUE(g.log.Contains(LogSink::Level::Error, c.error));
        EXPECT_TRUE(
            g.log.Contains(LogSink::Level::Error, "no level was built; the game cannot start"));
        EXPECT_FALSE(g.game->gameOn());
        EXPECT_TRUE(g.events.empty());
        EXPECT_FALSE(g.inputer->on);
        g.Step(5);
        // A game that never started must ignore a win, a pause and a quit. Saving here would
        // overwrite an earlier good save with nothing.
        g.game->Win();
        g.scene.NotifyPause(true);
        g.scene.NotifyQuit();
        EXPECT_TRUE(g.events.empty());
        EXPECT_EQ(g.store.flushCount(), 0);
    }
}

// With `spawn` off, the generator takes the level already below it instead of making one from a
// template, but it still has to build it, hence the check on created().
TEST(GameManagerTest, ALevelPlacedUnderTheGeneratorIsBuiltWhenSpawnIsCleared) {
    GameScene g({.levels = {{.name = "Placed"}}, .spawn = false});
    g.Load();
    ASSERT_NE(g.level(), nullptr);
    EXPECT_EQ(g.level()->name(), "Placed");
    EXPECT_TRUE(g.level()->created());
    EXPECT_TRUE(g.game->gameOn());
    EXPECT_EQ(Errors(g), 0);
}

// The references of the UI object are checked as well as the controller's own. Whichever is
// missing, the error names the field, no signal is raised, and a later loss or quit saves nothing.
TEST(GameManagerTest, AMissingReferenceIsNamedAndTheGameDoesNotStart) {
    struct Case {
        const char* field;
        std::function<void(GameScene&)> clear;
    };
    const Case cases[] = {
        {"`_ui`", [](GameScene& g) { g.game->_ui = nullptr; }},
        {"`_generator`", [](GameScene& g) { g.game->_generator = nullptr; }},
        {"`_pooler`", [](GameScene& g) { g.game->_pooler = nullptr; }},
        {"`_inputer`", [](GameScene& g) { g.game->_inputer = nullptr; }},
        {"`_camera`", [](GameScene& g) { g.game->_camera = nullptr; }},
        {"`_globalStorage`", [](GameScene& g) { g.ui->_globalStorage = nullptr; }},
        {"`_fighterDisplay`", [](GameScene& g) { g.ui->_fighterDisplay = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // The field is cleared once the scene is wired but before the controller starts, so
        // start-up is the first to meet the gap.
        GameScene g({.afterBuild = c.clear});
        g.Load();
        EXPECT_TRUE(g.log.Contains(LogSink::Level::Error, c.field));
        EXPECT_FALSE(g.game->gameOn());
        EXPECT_TRUE(g.events.empty());
        g.game->Lose();
        g.scene.NotifyQuit();
        EXPECT_EQ(g.store.flushCount(), 0);
    }
}

}  // namespace
