// Tuning values reach the game: the price a --set or a level's own `tuning` object gives is
// the one the home market charges.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/GameWorld.h"
#include "content/tuning/TuningLoader.h"
#include "economy/GlobalStorage.h"
#include "economy/Market.h"
#include "host/ui/Button.h"
#include "world/Island.h"

namespace {

// Builds a patch from PATH=VALUE texts, in the order given. A text that Setting rejects fails the
// test with its error and is left out, so no empty optional is dereferenced.
TuningPatch Patch(const std::vector<std::string>& sets) {
    TuningPatch patch;
    for (const std::string& s : sets) {
        std::string error;
        const auto setting = TuningLoader::Setting(s, "--set", error);
        EXPECT_TRUE(setting) << error;
        if (setting) patch.push_back(*setting);
    }
    return patch;
}

TEST(TuningGameTest, TheMarketChargesTheFighterPriceTheTuningGives) {
    struct Case {
        const char* what;
        std::vector<std::string> level;  // level 1's own values
        std::vector<std::string> set;    // the command line's
        int price;
    };
    // The last case changes only the miner's price, so the fighter's must stay at the shipped 50.
    const std::vector<Case> cases = {
        {"the shipped file", {}, {}, 50},
        {"--set", {}, {"market.fighterPrice=60"}, 60},
        {"the level's own", {"market.fighterPrice=70"}, {}, 70},
        {"--set over the level's", {"market.fighterPrice=70"}, {"market.fighterPrice=60"}, 60},
        {"another value of the level's", {"market.minerPrice=30"}, {}, 50},
    };
    for (const Case& c : cases) {
        // Both patches are put into the content before Load and the first Step, so the market is
        // already tuned when the menu opens.
        GameWorld w([&](GameContent& content) {
            content.levels[0].tuning = Patch(c.level);
            content.overrides = Patch(c.set);
        });
        w.Load();
        w.Step();
        ASSERT_FALSE(w.islands().empty()) << c.what;
        Market& market = *w.islands()[0]->_market();
        constexpr int kGold = 200;
        // Row 0, column 1 is Blue's gold. 200 covers the dearest case, 70; with --set at 60 over
        // the level's 70, one click leaves 200 - 60 = 140.
        w.parts.ledger->resourses[0][1] = kGold;
        market.ShowMenu(true);
        w.parts.buyButtons[0]->onClick();
        market.ShowMenu(false);
        EXPECT_EQ(w.parts.ledger->resourses[0][1], kGold - c.price) << c.what;
        EXPECT_EQ(w.content.tuning.prices.fighterPrice, c.price) << c.what;
    }
}

}  // namespace
