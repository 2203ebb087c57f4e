// The strength bar's legend in the game's own scene: each team with a band named with its
// fighters, on a chip of its colour, and only those.

#include <gtest/gtest.h>

#include <string>

#include "content/GameWorld.h"
#include "content/scene/TeamColors.h"
#include "flow/CountDisplay.h"
#include "flow/StrengthSlider.h"
#include "host/scene/GameObject.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "world/IslandGenerator.h"

namespace {

Text* Label(GameWorld& w, const std::string& team) {
    for (Text* t : w.parts.strengthLegend->GetComponentsInChildren<Text>(true))
        if (t->transform().parent()->gameObject().name == team + "Strength") return t;
    return nullptr;
}

bool Shown(const Text* t) { return t && t->gameObject().activeInHierarchy(); }

TEST(StrengthLegendTest, EveryTeamWithABandIsNamedWithItsFightersOnAChipOfItsColour) {
    GameWorld w;
    w.Load();
    w.Step(2);
    const std::vector<int>& counts = w.parts.fighterCounter->counts;
    ASSERT_EQ(counts.size(), 4u);
    Text* blue = Label(w, "Blue");
    Text* red = Label(w, "Red");
    ASSERT_TRUE(Shown(blue));
    ASSERT_TRUE(Shown(red));
    EXPECT_EQ(blue->text, "Blue " + std::to_string(counts[0]));
    EXPECT_EQ(red->text, "Red " + std::to_string(counts[1]));
    EXPECT_EQ(red->transform().parent()->gameObject().GetComponent<Image>()->color,
              TeamColors::kRed);
    // Side by side, Blue first.
    const Rect b = blue->GetComponent<RectTransform>()->screenRect();
    const Rect r = red->GetComponent<RectTransform>()->screenRect();
    EXPECT_LE(b.xMax(), r.x);

    // Until the first recount of who holds what, the bar gives every team a band (and the
    // legend names them); once recounted, a two-island level has only Blue and Red.
    w.archipelago()->PopuleteAlive();
    w.parts.strength->ReColor();
    w.Step();
    EXPECT_TRUE(Shown(blue));
    EXPECT_TRUE(Shown(red));
    EXPECT_FALSE(Shown(Label(w, "Yellow")));
    EXPECT_FALSE(Shown(Label(w, "Pink")));
    // Two teams share the legend's width.
    const Rect legend = w.parts.strengthLegend->screenRect();
    const Rect wide = red->GetComponent<RectTransform>()->screenRect();
    EXPECT_GT(wide.width, legend.width * 0.4f);
}

}  // namespace
