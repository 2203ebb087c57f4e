// The buy menu explains itself: each price beside a coin, and under a button the player
// cannot afford, the gold it still needs.

#include <gtest/gtest.h>

#include <string>

#include "content/GameWorld.h"
#include "economy/GlobalStorage.h"
#include "economy/Market.h"
#include "economy/MarketMenu.h"
#include "host/scene/GameObject.h"
#include "host/ui/Button.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "world/Island.h"

namespace {

// The label under buy button `i`, when it is shown.
const Text* Shortfall(GameWorld& w, int i) {
    // The label is looked up by name, the button's own with "Shortfall" appended. A renamed label
    // therefore ends in the failure below, not in a null that would pass for "hidden".
    const std::string name = w.parts.buyButtons[static_cast<std::size_t>(i)]->name() + "Shortfall";
    for (Text* t : w.parts.marketMenu->GetComponentsInChildren<Text>(true))
        if (t->gameObject().name == name) return t->gameObject().activeInHierarchy() ? t : nullptr;
    ADD_FAILURE() << "no " << name;
    return nullptr;
}

TEST(ShopTest, EveryPriceHasACoinBesideIt) {
    GameWorld w;
    w.Load();
    w.Step();
    w.islands()[0]->_market()->ShowMenu(true);
    w.Step();
    for (Button* button : w.parts.buyButtons) {
        SCOPED_TRACE(button->name());
        // Null until an image with the coin's sprite turns up, so a button without one stops the
        // test here instead of at the rects below.
        const Image* coin = nullptr;
        for (Image* image : button->GetComponentsInChildren<Image>())
            if (image->sprite == "GoldIcon") coin = image;
        ASSERT_NE(coin, nullptr);
        const Text* price = nullptr;
        for (Text* t : button->GetComponentsInChildren<Text>())
            if (t->gameObject().name == "Price") price = t;
        ASSERT_NE(price, nullptr);
        const Rect c = coin->GetComponent<RectTransform>()->screenRect();
        const Rect p = price->GetComponent<RectTransform>()->screenRect();
        EXPECT_LE(c.xMax(), p.x + 0.5f) << "the coin stands before the number";
        EXPECT_NEAR(c.center().y, p.center().y, 1) << "on the number's line";
    }
}

TEST(ShopTest, AButtonThePlayerCannotAffordSaysHowMuchGoldIsMissing) {
    GameWorld w;
    w.Load();
    w.Step();
    const MarketPrices& prices = w.content.tuning.prices;
    // In the order of buyButtons, since index i picks both the price and the button's label.
    const int price[] = {prices.fighterPrice, prices.hunterPrice, prices.minerPrice};
    Market& market = *w.islands()[0]->_market();
    // With a fighter at 50 and a hunter at 25 these would be 0, 24, 25 and 55: the hunter's label
    // goes from "Need 1 more" at 24 to hidden at 25, which pins the boundary at exactly the price.
    for (int gold : {0, prices.hunterPrice - 1, prices.hunterPrice, prices.fighterPrice + 5}) {
        SCOPED_TRACE("gold " + std::to_string(gold));
        // The purse is set while the menu is closed; the menu then opens and the step lets it
        // settle before the labels are read.
        w.parts.ledger->resourses[0][1] = gold;
        market.ShowMenu(true);
        w.Step();
        for (int i = 0; i < 3; ++i) {
            const Text* label = Shortfall(w, i);
            if (gold >= price[i]) {
                EXPECT_EQ(label, nullptr) << "button " << i << " is affordable";
            } else {
                ASSERT_NE(label, nullptr) << "button " << i;
                EXPECT_EQ(label->text, "Need " + std::to_string(price[i] - gold) + " more");
            }
        }
        market.ShowMenu(false);
        w.Step();
    }
}

}  // namespace
