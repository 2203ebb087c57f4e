/*
 * Sets fighter counts and island ownership by hand, calls ReColor, and checks the bands and marker
 * that result. A band's value is a running total: its team's fighters plus one unit if the team
 * holds an island, added to the bands before it and divided by all fighters plus all holding
 * teams. ReColor takes ownership from the archipelago's liveIslands, so a changed island team must
 * go through PopuleteAlive first. Further tests build their own scenes for a short level, the safe
 * area and missing templates.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/CountDisplay.h"
#include "flow/StrengthSlider.h"
#include "flow/UIManager.h"
#include "host/math/Color.h"
#include "host/scene/GameObject.h"
#include "host/services/Log.h"
#include "host/ui/Image.h"
#include "host/ui/Rect.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Screen.h"
#include "host/ui/Slider.h"
#include "presentation/PalletManger.h"
#include "support/GameScene.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

namespace {

std::vector<float> Bands(const StrengthSlider& bar) {
    std::vector<float> values;
    for (const Slider* s : bar.sliders()) values.push_back(s->value());
    return values;
}

// The size is asserted first because the loop indexes both vectors. A failed ASSERT leaves only
// this helper, so the calling test carries on with its later checks.
void ExpectBands(const StrengthSlider& bar, const std::vector<float>& expected) {
    const std::vector<float> values = Bands(bar);
    ASSERT_EQ(values.size(), expected.size());
    for (std::size_t t = 0; t < values.size(); ++t) {
        SCOPED_TRACE(t);
        EXPECT_NEAR(values[t], expected[t], 1e-6f);
    }
}

// Every test here gets its own scene, loaded and stepped by one frame, so counts or ownership
// changed in one test do not reach the next.
class StrengthSliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        g.Load();
        g.Step();
    }
    GameScene g;
};

TEST_F(StrengthSliderTest, BandsAreCumulativeSharesWithOneUnitPerHoldingTeamAndTheMarkerMidBlue) {
    g.fighterCounter->counts = {5, 3, 0, 2};
    g.strength->ReColor();
    // 10 fighters and 4 teams holding islands: 14 units.
    ExpectBands(*g.strength, {6.0f / 14, 10.0f / 14, 11.0f / 14, 1});
    ASSERT_NE(g.strength->marker(), nullptr);
    // The marker sits halfway along the first band. That band ends at 6/14 of a bar running from
    // -210 to 210, so its middle is -210 + 210 * 6/14 = -120.
    EXPECT_NEAR(g.strength->marker()->transform().localPosition.x, -120, 1e-4f);
    EXPECT_EQ(g.strength->marker()->transform().parent(), &g.strength->transform());

    // Drawn behind the earlier ones: the last band is the first child.
    for (std::size_t t = 0; t < 4; ++t) {
        SCOPED_TRACE(t);
        const Slider* band = g.strength->sliders()[t];
        // Bands share a left edge and reach to their running totals, so a later, longer band in
        // front would cover the earlier ones. Band 0 therefore has sibling index 3 and band 3 has
        // index 0.
        EXPECT_EQ(band->transform().GetSiblingIndex(), 3 - static_cast<int>(t));
        EXPECT_EQ(band->maxValue(), 1);
        EXPECT_EQ(band->fillImage()->color, g.ui->_pallet->uiColors[t]);
    }
    EXPECT_EQ(g.log.Count(LogSink::Level::Error), 0);
}

TEST_F(StrengthSliderTest, ATeamWithoutIslandsLosesItsBandAndItsUnit) {
    g.fighterCounter->counts = {5, 3, 0, 2};
    g.strength->ReColor();
    g.archipelago()->islands()[2]->team = TeamType::Red;  // Yellow's last island
    // Refreshes liveIslands from the new island team. Yellow then adds 0 units and the total drops
    // from 14 to 13, which leaves its band ending where Green's does, at 10/13.
    g.archipelago()->PopuleteAlive();
    g.strength->ReColor();
    ExpectBands(*g.strength, {6.0f / 13, 10.0f / 13, 10.0f / 13, 1});
    EXPECT_NEAR(g.strength->marker()->transform().localPosition.x, -210 + 210 * 6.0f / 13, 1e-4f);
    EXPECT_EQ(g.strength->sliders().size(), 4u) << "bands are made once and kept";
    EXPECT_EQ(g.strength->transform().childCount(), 5) << "four bands and one marker";
}

TEST_F(StrengthSliderTest, FightersOfATeamWithoutIslandsAddNothingButStillCountInTheSum) {
    g.fighterCounter->counts = {1, 0, 4, 0};
    // Written directly, without touching the islands, so no PopuleteAlive may follow or it would
    // be worked out again. The units are 1+1, 0+1, 0 and 0+1, giving running totals of 2, 3, 3 and
    // 4 out of 8, so the last band stops at half.
    g.archipelago()->liveIslands = {true, true, false, true};
    g.strength->ReColor();
    // 5 fighters + 3 holding teams = 8 units; Yellow's 4 fighters widen nobody's band.
    ExpectBands(*g.strength, {2.0f / 8, 3.0f / 8, 3.0f / 8, 4.0f / 8});
}

TEST(StrengthSliderLevelTest, ALevelOfTwoIslandsIsNotReadPastItsEnd) {
    GameScene g({.levels = {{.islands = {{0, 0, 0}, {200, 0, 0}}}}});
    g.Load();
    g.Step();
    ASSERT_EQ(g.fighterCounter->counts, (std::vector<int>{1, 2, 0, 0}));
    g.archipelago()->PopuleteAlive();
    // With two islands liveIslands has two entries while there are still four teams. Teams 2 and 3
    // must count as holding nothing, so their bands repeat the total already reached: 2/5, then
    // 5/5 three times.
    ASSERT_EQ(g.archipelago()->liveIslands.size(), 2u);
    g.strength->ReColor();
    // 3 fighters + 2 holding teams.
    ExpectBands(*g.strength, {2.0f / 5, 1, 1, 1});
    EXPECT_EQ(g.log.Count(LogSink::Level::Error), 0);
}

TEST(StrengthSliderSafeAreaTest, TheBarIsMovedDownToTheTopOfTheSafeAreaOnItsFirstFrame) {
    struct Case {
        float y, expected;
    };
    // The safe area's top edge is 40 + 1860 = 1900. A bar above it is pulled down to 1900, while
    // one exactly on it or below stays put; x and z are kept in each case.
    for (const Case& c : {Case{1950, 1900}, Case{1900, 1900}, Case{1200, 1200}}) {
        SCOPED_TRACE(c.y);
        Screen::SetResolution(1000, 2000);
        Screen::SetSafeArea(Rect{0, 40, 1000, 1860});  // a notch above, a bar below
        GameScene g({.afterBuild = [&c](GameScene& gs) {
            gs.strength->_strengthParent->transform().SetPosition({300, c.y, 2});
        }});
        g.Load();
        g.Step();
        EXPECT_EQ(g.strength->_strengthParent->transform().position(),
                  (Vector3{300, c.expected, 2}));
        Screen::Reset();
    }
}

TEST(StrengthSliderTemplatesTest, MissingTemplatesAreNamedAndNothingIsMade) {
    GameScene g({.afterBuild = [](GameScene& gs) { gs.strength->_instance = Template{}; }});
    g.Load();
    g.Step();
    g.strength->ReColor();
    EXPECT_TRUE(g.log.Contains(LogSink::Level::Error, "`_instance` (the band template)"));
    EXPECT_TRUE(g.strength->sliders().empty());
    EXPECT_EQ(g.strength->marker(), nullptr);

    // Without a marker template only the marker is lost, whereas a missing band template stops
    // both bands and marker.
    GameScene h({.afterBuild = [](GameScene& gs) { gs.strength->youInstance = Template{}; }});
    h.Load();
    h.Step();
    h.strength->ReColor();
    EXPECT_TRUE(h.log.Contains(LogSink::Level::Error, "`youInstance` (the marker template)"));
    EXPECT_EQ(h.strength->sliders().size(), 4u) << "the bands still show";
}

}  // namespace
