// A bot game of the four-island level played to its win, watched from outside: the conquest
// banner comes up whenever Blue takes an island, and the win screen's numbers are the game's
// own.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/bot/HeadlessGame.h"
#include "content/GameContent.h"
#include "content/LevelFolder.h"
#include "content/scene/GameSceneParts.h"
#include "economy/Market.h"
#include "entities/LivingCharacter.h"
#include "extras/ConquestBanner.h"
#include "extras/ExtrasWorld.h"
#include "extras/GameRecord.h"
#include "extras/LevelStrip.h"
#include "extras/Progress.h"
#include "extras/WinPanel.h"
#include "flow/GameManager.h"
#include "flow/Generator.h"
#include "flow/Level.h"
#include "host/scene/GameObject.h"
#include "host/services/Log.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "presentation/Inputer.h"
#include "presentation/PalletManger.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

namespace {
// Limit in seconds of game time. It ends the loop if the bot never wins, so the test then fails at
// the check for a win instead of running on.
constexpr double kMaxGame = 25 * 60;
}

TEST(BigMomentsTest, ABlueConquestShowsItsBannerAndTheWinScreenTellsTheGamesOwnNumbers) {
    CapturingLogSink log;
    LogSink* previousLog = Log::SetSink(&log);
    FreshProfile profile;
    GameContent content;
    content.LoadLevels(LevelFolder());
    ASSERT_FALSE(content.levels.empty());
    // Levels are numbered from 1 while the lists start at 0: levels[kLevel - 1] is this level, and
    // tiles[kLevel] further down is the next one.
    constexpr int kLevel = 3;  // four islands: three conquests
    ASSERT_GE(content.levels.size(), std::size_t{kLevel});
    const float par = content.levels[kLevel - 1].par;
    ASSERT_GT(par, 0) << "the level has a par";
    MemoryStore store;
    store.SetInt("_level", kLevel);

    // The truth, counted from the game's own signals.
    double startedAt = -1, wonAt = -1;
    int conquests = 0, bought = 0, lost = 0;
    // Remembers which fighters already have listeners. The scan runs again at every market spawn,
    // and a second subscription would count the same spawn or death twice.
    std::set<const LivingCharacter*> watched;
    // A character takes its side once it is listed on its island, after its spawn.
    std::vector<const LivingCharacter*> spawned;
    std::vector<std::string> takenNames, bannerNames;
    Color bannerColor{};
    HeadlessGame::Options options{3, true, {}};
    // Stays null while the constructor runs. The start signal fires in there, so its handler has
    // to allow for null and take the time as 0.
    HeadlessGame* game = nullptr;
    options.beforeStart = [&](GameSceneParts& p) {
        // The parts are captured by copy, because these listeners run long after the callback's
        // argument is gone.
        p.game->onGameStart.AddListener([&, p] {
            startedAt = game ? game->time() : 0;
            for (Island* island : p.generator->level()->_generator->islands())
                island->onTeamChange.AddListener([&, island] {
                    // Islands that fall to another side are not conquests here. Names are kept in
                    // the order of capture, to be matched with the banners.
                    if (island->team != TeamType::Blue) return;
                    ++conquests;
                    takenNames.push_back(island->name());
                });
            // Every fighter of the pools, and those a pool makes later (seen when their
            // market says it spawned).
            auto scan = [&, p](bool spawning) {
                for (const auto& o : p.game->scene().objects())
                    for (LivingCharacter* c : o->GetComponents<LivingCharacter>()) {
                        // insert().second is false for a fighter seen before; it is skipped, as
                        // its own listeners already report it.
                        if (c->_type != LivingType::Fighter || !watched.insert(c).second) continue;
                        // A fighter first seen after a market's signal has spawned before its
                        // listener could be attached, so that first spawn is recorded here. Later
                        // ones come through onSpawn.
                        if (spawning && c->gameObject().activeSelf()) spawned.push_back(c);
                        c->onSpawn.AddListener([&, c, p] {
                            if (p.game->gameOn()) spawned.push_back(c);
                        });
                        c->onDeath.AddListener([&, c, p] {
                            if (c->team == TeamType::Blue && p.game->gameOn()) ++lost;
                        });
                    }
            };
            scan(false);
            for (Market* m : p.generator->level()->_generator->GetMarkets())
                m->onNewSpawn.AddListener([scan] { scan(true); });
        });
        p.game->onGameWin.AddListener([&] { wonAt = game->time(); });
    };
    HeadlessGame g(content, store, options);
    game = &g;
    const GameSceneParts& p = g.parts();
    startedAt = 0;  // the start-up ran inside the constructor, at time 0
    const Island* up = nullptr;
    while (!g.ended() && g.time() < kMaxGame) {
        g.Step();
        // Sides are read after the step, when the new fighters have been listed on their islands.
        // The list is then cleared so that each spawn is counted once.
        for (const LivingCharacter* c : spawned)
            if (c->team == TeamType::Blue) ++bought;
        spawned.clear();
        const Island* shown = p.banner->shown();
        // Counts a banner when the shown island changes, not on each frame it stays up. One banner
        // replacing another directly is noticed too.
        if (shown && shown != up) {
            EXPECT_EQ(shown->team, TeamType::Blue);
            EXPECT_TRUE(p.banner->_banner->activeInHierarchy());
            bannerNames.push_back(p.banner->_name->text);
            bannerColor = p.banner->_name->color;
        }
        up = shown;
    }
    ASSERT_TRUE(g.won()) << "the bot wins level 3 with seed 3";
    // About one second of steps: long enough for the win screen, yet short of the bot's press on
    // Next.
    g.Step(int(1 / HeadlessGame::kDt));  // the celebration (the bot presses Next after 2 s)
    ASSERT_TRUE(p.screens[3]->activeSelf()) << "the win screen";

    EXPECT_EQ(bannerNames, takenNames) << "a banner for every island Blue took";
    const Color blue = p.pallet->uiColors[0];
    EXPECT_EQ(bannerColor.r, blue.r);
    EXPECT_EQ(bannerColor.b, blue.b);
    // Every conquest but the winning one (the win screen comes up as its people follow).
    EXPECT_GT(p.banner->numbersSent(), 0) << "the islands' workers flew into the counters";

    const GameRecord& r = *p.record;
    // Measured from the two signals, independently of the record it is compared with.
    const double seconds = wonAt - startedAt;
    EXPECT_NEAR(r.seconds(), seconds, 1e-6);
    EXPECT_EQ(r.islandsTaken(), conquests);
    EXPECT_EQ(r.fightersBought(), bought);
    EXPECT_EQ(r.fightersLost(), lost);
    EXPECT_GT(bought, 0);

    const WinPanel& panel = *p.winPanel;
    const std::string clock = WinPanel::Clock(seconds);
    // rfind with position 0 matches only at the very start, so this is a prefix test and the label
    // may go on after the clock.
    EXPECT_EQ(panel._time->text.rfind("Time " + clock, 0), 0u) << panel._time->text;
    EXPECT_EQ(panel._numbers->text, "Islands taken " + std::to_string(conquests) +
                                        "   Fighters bought " + std::to_string(bought) +
                                        "   lost " + std::to_string(lost));
    const int stars = GameRecord::Stars(seconds, par);
    int lit = 0;
    // A star counts as lit when its red and green match the panel's lit colour.
    for (const Image* star : panel._stars)
        if (star->color.r == panel.starOn.r && star->color.g == panel.starOn.g) ++lit;
    EXPECT_EQ(lit, stars);
    EXPECT_EQ(Progress::Stars(kLevel), stars);
    EXPECT_EQ(Progress::Reached(), kLevel + 1);
    EXPECT_FALSE(p.pointerCanvas->enabled()) << "no screen-edge markers on the win screen";
    EXPECT_FALSE(p.joystick->gameObject().activeInHierarchy()) << "nor the joystick";
    EXPECT_TRUE(p.winLevels->tiles[kLevel].button->interactable) << "the next level is reached";
    // Hands back the former sink before the local one goes out of scope, so that later logging
    // does not reach a dead object.
    Log::SetSink(previousLog);
}

// A time up to the par earns three stars, up to one and a half times the par two, and anything
// slower one: with a par of 300, 450 s still earns two and 451 s one. A par of 0 gives no stars.
TEST(BigMomentsTest, StarsByGameTimeAgainstThePar) {
    const struct {
        double seconds;
        float par;
        int stars;
    } cases[] = {{299, 300, 3}, {300, 300, 3},  {301, 300, 2}, {450, 300, 2},
                 {451, 300, 1}, {5000, 300, 1}, {100, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(GameRecord::Stars(c.seconds, c.par), c.stars)
            << c.seconds << " s against a par of " << c.par;
    EXPECT_EQ(WinPanel::Clock(422), "7:02");
    // Seconds are rounded before they are split into minutes, so 59.6 carries over to 1:00 and
    // never reads 0:60.
    EXPECT_EQ(WinPanel::Clock(59.6), "1:00");
}
