/*
 * Drives a UIManager through game moments and text or slider addresses, then reads the outcome
 * from object visibility, widget values, the stored level and the log. The fixture swaps in an
 * in-memory store and a capturing log sink, builds four groups of widgets, and puts the previous
 * store and sink back afterwards. RenewUI picks the visible group and, depending on the moment,
 * reads or advances the level and starts a fade. That fade only moves on when the scene is
 * stepped, because the tween manager runs as one of the scene's phases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/UIManager.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "host/services/MemoryStore.h"
#include "host/services/Store.h"
#include "host/tween/TweenManager.h"
#include "host/ui/Image.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A UI manager whose four groups each hold a slider, two texts and a button object.
class UIManagerTest : public ::testing::Test {
protected:
    // Install and SetSink return what was in place before, which TearDown needs. Both are
    // process-wide, so leaving them set would point later tests at members of a destroyed fixture.
    void SetUp() override {
        previousStore_ = Store::Install(&store);
        previousSink_ = Log::SetSink(&log);
        // Registered as the scene's tween phase so that scene.Step also advances the fade.
        scene.SetSystem(Scene::Phase::Tweens, &tweens);
        scene.Load([this](Scene& s) {
            ui = &s.CreateObject("UI").AddComponent<UIManager>();
            for (int g = 0; g < 4; ++g) {
                const std::string n = std::to_string(g);
                UIStruct& group = ui->_components[static_cast<std::size_t>(g)];
                group.sliders.push_back(&s.CreateObject("slider" + n).AddComponent<Slider>());
                group.texts.push_back(&s.CreateObject("text" + n + "a").AddComponent<Text>());
                group.texts.push_back(&s.CreateObject("text" + n + "b").AddComponent<Text>());
                group.buttons.push_back(&s.CreateObject("button" + n));
            }
        });
    }
    void TearDown() override {
        Log::SetSink(previousSink_);
        Store::Install(previousStore_);
    }

    // For each group: are its slider, texts and button all shown (1), all hidden (0)?
    std::vector<int> Shown() const {
        std::vector<int> out;
        // Reads the first slider, two texts and first button of each group, so it relies on the
        // layout built in SetUp and ignores widgets a test appends.
        for (const UIStruct& g : ui->_components) {
            const bool s = g.sliders[0]->gameObject().activeSelf();
            const bool a = g.texts[0]->gameObject().activeSelf(),
                       b = g.texts[1]->gameObject().activeSelf();
            const bool btn = g.buttons[0]->activeSelf();
            // A mixed group gives -1, for example a shown slider with one hidden text. Since
            // expected lists hold only 0 and 1, a half-switched group always fails the comparison.
            out.push_back(s && a && b && btn ? 1 : (!s && !a && !b && !btn ? 0 : -1));
        }
        return out;
    }

    // Members are destroyed in reverse order, so the scene goes first, while the tween manager it
    // was given still exists.
    MemoryStore store;
    CapturingLogSink log;
    TweenManager tweens;
    Scene scene;
    UIManager* ui = nullptr;

private:
    KeyValueStore* previousStore_ = nullptr;
    LogSink* previousSink_ = nullptr;
};

TEST_F(UIManagerTest, EachMomentShowsItsOwnGroupOnly) {
    struct Case {
        GameTime moment;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {GameTime::Load, {1, 0, 0, 0}},    {GameTime::Start, {0, 1, 0, 0}},
        {GameTime::Lose, {0, 0, 1, 0}},    {GameTime::Win, {0, 0, 0, 1}},
        {GameTime::Restart, {1, 0, 0, 0}}, {GameTime::Next, {1, 0, 0, 0}},
    };
    // The moments run in turn on one manager, so each case also checks that the group shown by the
    // previous one is hidden. Restart, for instance, has to go from group 3 back to group 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.moment));
        ui->RenewUI(c.moment);
        EXPECT_EQ(Shown(), c.shown);
    }
}

TEST_F(UIManagerTest, StartShowsTheLevelNumberReadAtLoad) {
    store.SetInt("_level", 7);
    // The store already holds 7 here, but nothing reads it before the Load moment.
    EXPECT_EQ(ui->level(), 1) << "1 until the store is read";
    ui->RenewUI(GameTime::Load);
    ui->RenewUI(GameTime::Start);
    EXPECT_EQ(ui->_components[1].texts[0]->text, "Level 7");
    EXPECT_EQ(ui->_components[1].texts[1]->text, "");
}

TEST_F(UIManagerTest, NextAdvancesAndStoresTheLevelWhileRestartOnlyReadsIt) {
    store.SetInt("_level", 4);
    ui->RenewUI(GameTime::Load);
    ui->RenewUI(GameTime::Next);
    // The default of -1 cannot be mistaken for a stored level, so a missing key would show up as a
    // failure.
    EXPECT_EQ(store.GetInt("_level", -1), 5);
    EXPECT_EQ(ui->level(), 5);

    store.SetInt("_level", 2);  // changed behind its back: Restart reads it again
    ui->RenewUI(GameTime::Restart);
    EXPECT_EQ(ui->level(), 2);
    EXPECT_EQ(store.GetInt("_level", -1), 2);

    store.DeleteKey("_level");
    ui->RenewUI(GameTime::Load);
    EXPECT_EQ(ui->level(), 1) << "absent means level 1";
    // Advancing the level writes the key but does not ask the store to flush.
    EXPECT_EQ(store.flushCount(), 0);
}

TEST_F(UIManagerTest, TheLoadFadeMakesAHalfClearImageOpaqueThenClearsItInFadeTime) {
    ui->fadeImage = &scene.CreateObject("Fade").AddComponent<Image>();
    ui->fadeImage->color = {0, 0, 0, 0.5f};
    ui->RenewUI(GameTime::Load);
    // Opacity is set inside RenewUI itself, before any step, so the half-clear start value never
    // reaches the fade.
    EXPECT_EQ(ui->fadeImage->color, (Color{0, 0, 0, 1}));
    scene.Step(kDt);
    EXPECT_GT(ui->fadeImage->color.a, 0.0f);
    EXPECT_LT(ui->fadeImage->color.a, 1.0f);
    // One step was already taken above, so these five make six steps of 1/60 s, or 0.1 s.
    for (int i = 0; i < 5; ++i) scene.Step(kDt);  // 0.1 s in all
    EXPECT_EQ(ui->fadeImage->color, (Color{0, 0, 0, 0}));

    ui->fadeImage = nullptr;
    ui->RenewUI(GameTime::Load);  // no image: no fade, no complaint
    EXPECT_TRUE(log.entries.empty());
}

// In an address x selects the group and y the text within it. The cases cover a y beyond the two
// texts, a negative on either axis, and group 4, the first one past the end.
TEST_F(UIManagerTest, ChangeTextIgnoresAddressesOutsideTheGroups) {
    for (const Vector2Int at :
         {Vector2Int{1, 5}, Vector2Int{-1, 0}, Vector2Int{1, -1}, Vector2Int{4, 0}})
        ui->ChangeText(at, "x");
    for (const UIStruct& g : ui->_components)
        for (const Text* t : g.texts) EXPECT_EQ(t->text, "");
    ui->ChangeText({2, 1}, "lost");
    EXPECT_EQ(ui->_components[2].texts[1]->text, "lost");
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(UIManagerTest, SliderAddressesReachOneSliderOfOneGroupAndOthersAreIgnored) {
    // Gives group 1 a second slider, so groups differ in length. Address {0,1} must then be
    // refused although {1,1} is valid, which shows that y is checked against its own group.
    GameObject& extra = scene.CreateObject("slider1b");
    ui->_components[1].sliders.push_back(&extra.AddComponent<Slider>());
    // The maximum starts at 1, so it is raised to 8 first to make room for a value of 6.
    ui->ChangeSliderMaxValue({1, 1}, 8);
    ui->ChangeSliderValue({1, 1}, 6);
    EXPECT_EQ(ui->_components[1].sliders[1]->maxValue(), 8);
    EXPECT_EQ(ui->_components[1].sliders[1]->value(), 6);
    EXPECT_EQ(ui->_components[1].sliders[0]->value(), 0) << "its neighbour is left alone";

    for (const Vector2Int at : {Vector2Int{0, 1}, Vector2Int{-1, 0}, Vector2Int{2, -1},
                                Vector2Int{4, 0}, Vector2Int{1, 2}}) {
        SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
        // Both numbers differ from the defaults of 1 and 0, so a stray write to any group's first
        // slider would be noticed below.
        ui->ChangeSliderMaxValue(at, 3);
        ui->ChangeSliderValue(at, 0.5f);
    }
    for (std::size_t g = 0; g < 4; ++g) {
        EXPECT_EQ(ui->_components[g].sliders[0]->maxValue(), 1);
        EXPECT_EQ(ui->_components[g].sliders[0]->value(), 0);
    }
    EXPECT_EQ(ui->_components[1].sliders[1]->value(), 6);
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(UIManagerTest, AnUnknownMomentIsReportedAndChangesNothing) {
    ui->RenewUI(GameTime::Start);
    // 9 matches no moment handled above. Start is shown beforehand so that an unwanted change of
    // group would be visible.
    ui->RenewUI(static_cast<GameTime>(9));
    EXPECT_TRUE(log.Contains(LogSink::Level::Error, "Something Went Wrong in UI"));
    EXPECT_EQ(log.breaks, 1) << "asks a debugger to pause";
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 0, 0}));
}

TEST_F(UIManagerTest, WithoutGroupsNothingIsShownOrHidden) {
    ui->_components.clear();
    // Start normally writes the level into a text of group 1. With no groups there is nowhere to
    // write it, and that must pass without a log entry.
    ui->RenewUI(GameTime::Start);
    ui->RenewUI(GameTime::Win);
    EXPECT_TRUE(log.entries.empty());
}

}  // namespace
