// The warning of a rival landing: up when a computer team's army lands on an island of Blue's,
// in that team's colour and clear of the counters; never for a landing elsewhere, nor on a
// level without rivals.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/GameWorld.h"
#include "economy/Ship.h"
#include "extras/LandingBanner.h"
#include "flow/CountDisplay.h"
#include "flow/GameManager.h"
#include "flow/UIManager.h"
#include "host/scene/GameObject.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "presentation/MiniMap.h"
#include "presentation/PalletManger.h"
#include "rivals/Rivals.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

namespace {

// The first level of the game's own with rivals tuned by `tune` (none: rivals off), after
// dropping the `skip` levels before it.
std::function<void(GameContent&)> LevelWith(std::size_t skip,
                                            std::function<void(RivalStats&)> tune) {
    return [skip, tune](GameContent& c) {
        ASSERT_GT(c.levels.size(), skip);
        c.levels.erase(c.levels.begin(), c.levels.begin() + static_cast<long>(skip));
        c.levels.resize(1);
        if (!tune) return;
        RivalStats stats;
        tune(stats);
        c.levels[0].rivals = stats;
    };
}

Rivals* RivalsOf(const GameWorld& w) {
    IslandGenerator* g = w.archipelago();
    return g ? g->GetComponent<Rivals>() : nullptr;
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

}  // namespace

TEST(LandingBannerTest, ARivalLandingOnABlueIslandWarnsInItsColourForAFewSeconds) {
    GameWorld w(LevelWith(0, [](RivalStats& s) {
        s.gracePeriod = 5;
        s.minArmy = 4;
    }));
    w.Load();
    LandingBanner* banner = w.parts.landingBanner;
    ASSERT_NE(banner, nullptr);
    ASSERT_NE(banner->_banner, nullptr);
    Rivals& rivals = *RivalsOf(w);
    Island& blue = *w.islands()[0];
    bool upBefore = false;
    for (int i = 0; i < 200 * 60 && rivals.landings().empty(); ++i) {
        upBefore |= banner->_banner->activeInHierarchy();
        w.Step();
    }
    ASSERT_EQ(rivals.landings().size(), 1u) << "Red landed on Blue's island";
    EXPECT_FALSE(upBefore) << "no warning before the landing";
    w.Step();
    EXPECT_TRUE(banner->_banner->activeInHierarchy());
    EXPECT_EQ(banner->shown(), &blue);
    EXPECT_EQ(banner->shownTeam(), TeamType::Red);
    ASSERT_NE(banner->_title, nullptr);
    EXPECT_EQ(banner->_title->text, "Red lands on " + blue.name() + "!");
    const Color red = w.parts.ui->_pallet->uiColors[static_cast<std::size_t>(TeamType::Red)];
    EXPECT_EQ(banner->_title->color.r, red.r);
    EXPECT_EQ(banner->_title->color.g, red.g);
    EXPECT_EQ(banner->_title->color.b, red.b);
    // Full size, it leaves the counters, the strength bar's names and the mini-map in view.
    w.RunSeconds(0.5f);
    const Rect warning = banner->_banner->GetComponent<RectTransform>()->screenRect();
    std::vector<RectTransform*> hud;
    for (CountDisplay* counter :
         {w.parts.fighterCounter, w.parts.hunterCounter, w.parts.minerCounter}) {
        ASSERT_NE(counter, nullptr);
        hud.push_back(counter->GetComponent<RectTransform>());
    }
    hud.push_back(w.parts.strengthLegend);
    ASSERT_NE(w.parts.miniMap, nullptr);
    hud.push_back(w.parts.miniMap->GetComponent<RectTransform>());
    for (RectTransform* piece : hud) {
        ASSERT_NE(piece, nullptr);
        EXPECT_FALSE(Overlap(warning, piece->screenRect())) << piece->gameObject().name;
    }
    w.RunSeconds(banner->showTime);
    EXPECT_FALSE(banner->_banner->activeInHierarchy()) << "it went";
    EXPECT_EQ(banner->warnings(), 1);
}

TEST(LandingBannerTest, NoWarningWithoutRivalsNorForALandingOnAComputerIsland) {
    struct Case {
        const char* what;
        std::size_t skip;  // levels dropped before the one played
        std::function<void(RivalStats&)> tune;
        bool landing;  // a rival must have landed on a computer island
    };
    const Case cases[] = {
        {"rivals off", 0, nullptr, false},
        {"a feud on three islands: Red goes for Yellow", 1,
         [](RivalStats& s) {
             s.feud = true;
             s.gracePeriod = 5;
             s.minArmy = 2;
             s.attackMargin = 0;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameWorld w(LevelWith(c.skip, c.tune));
        w.Load();
        LandingBanner* banner = w.parts.landingBanner;
        ASSERT_NE(banner, nullptr);
        // Until two seconds after a landing on a computer island, two minutes at most.
        bool up = false, landed = false;
        for (int i = 0, after = 0; i < 120 * 60 && after < 120; ++i, after += landed) {
            w.Step();
            up |= banner->_banner->activeInHierarchy();
            if (const Rivals* r = RivalsOf(w))
                for (const Rivals::Crossing& x : r->crossings())
                    landed |= x.phase == Rivals::Crossing::Phase::Fighting && x.to &&
                              x.to->team != TeamType::Blue;
        }
        EXPECT_EQ(landed, c.landing);
        EXPECT_FALSE(up);
        EXPECT_EQ(banner->warnings(), 0);
    }
}
