/*
 * Follows a health bar from the spawn of its character to its removal at the character's death.
 * The leader comes out of the object pool, its bar is built from the palette's _healthBar
 * template, and blows arrive through Harvest, called either directly or by an arrow's landing
 * callback. The tests step the world once after the spawn before they look the bar up, then read
 * the slider's value and the fill image's colour.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entities/Arrow.h"
#include "entities/HealthBar.h"
#include "entities/LivingCharacter.h"
#include "host/scene/GameObject.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Slider.h"
#include "presentation/BillBoard.h"
#include "presentation/ObjectPooler.h"
#include "presentation/PalletManger.h"
#include "support/FeedbackScene.h"
#include "support/IslandScene.h"

namespace {

using Level = LogSink::Level;

// A bar whose object lacks its slider, or whose slider lacks its fill image.
Template BrokenBarTemplate(bool withSlider, bool withFill) {
    // The builder runs later, when the template is instantiated, so the two flags are captured by
    // value.
    return Template{"BrokenBar", [=](Scene& s) -> GameObject& {
                        GameObject& root = s.CreateObject("BrokenBar");
                        root.AddComponent<BillBoard>();
                        GameObject& bar = s.CreateObject("Bar", &root.transform());
                        bar.AddComponent<RectTransform>();
                        if (withSlider) {
                            auto& slider = bar.AddComponent<Slider>();
                            // withFill counts only together with withSlider, since the fill hangs
                            // on the slider.
                            if (withFill) {
                                GameObject& fill = s.CreateObject("Fill", &bar.transform());
                                slider.fillRect = &fill.AddComponent<RectTransform>();
                                fill.AddComponent<Image>();
                            }
                        }
                        bar.AddComponent<HealthBar>();
                        return root;
                    }};
}

// A Red leader (PlayerFighter, 10 health) to hand out, and arrows to shoot at it.
class HealthBarScene {
public:
    HealthBarScene()
        : w({{"PlayerFighter",
              LeaderTemplate("PlayerFighter", LivingType::PlayerFighter, TeamType::Red), 1},
             {"Arrow", ArrowTemplate(), 2}}) {}

    LivingCharacter* HandOut() {
        // The cast gives null when the pool hands out nothing or another type, so callers check
        // the result before using it.
        return dynamic_cast<LivingCharacter*>(
            w.objectPooler->SpawnFromPool("PlayerFighter", {3, 0, 0}, Math::Identity(), nullptr));
    }
    HealthBar* Bar() {
        auto bars = w.scene.FindObjectsOfType<HealthBar>();
        // Null for no bar and also for several, so a test that goes on with the pointer knows it
        // has the only one.
        return bars.size() == 1 ? bars[0] : nullptr;
    }
    // An arrow from 8 units away that takes `damage` off `target` when it lands.
    void Shoot(LivingCharacter& target, int damage) {
        // A failed ASSERT below leaves this helper only, not the calling test.
        auto* arrow = dynamic_cast<Arrow*>(w.objectPooler->SpawnFromPool(
            "Arrow", target.transform().position() + Vector3{0, 1, -8}, Math::Identity(), nullptr));
        ASSERT_NE(arrow, nullptr);
        // Reset before the shot, or a wait for `landed` would end at once on the arrow before.
        landed = false;
        // The callback keeps references to the target and this scene, so both must outlive the
        // flight.
        arrow->Populate(1.5f, target._headPoint->position(), [this, &target, damage] {
            target.Harvest(damage, nullptr);
            landed = true;
        });
    }

    FeedbackScene w;
    bool landed = false;
};

TEST(HealthBarSetUpTest, ABarMissingAPartSaysWhatAndShowsWhatItCan) {
    struct Case {
        const char* name;
        bool withSlider, withFill, teamColour;
        const char* logged;
    };
    const Case cases[] = {
        {"no slider", false, false, true, "HealthBar on 'Bar': no Slider on its object"},
        {"no fill", true, false, true, "HealthBar on 'Bar': the slider has no fill image"},
        {"no team colour", true, true, false, "`uiColors` (for a health bar)"},
    };
    for (const Case& c : cases) {
        HealthBarScene s;
        if (c.withSlider && c.withFill)
            s.w.pallet->_healthBar = HealthBarTemplate();
        else
            s.w.pallet->_healthBar = BrokenBarTemplate(c.withSlider, c.withFill);
        // Red is index 1, so a list cut to one entry has no colour for this leader. The template
        // and the palette are changed before HandOut because the bar is made from them.
        if (!c.teamColour) s.w.pallet->uiColors.resize(1);  // Blue's only
        LivingCharacter* leader = s.HandOut();
        ASSERT_NE(leader, nullptr) << c.name;
        s.w.Step();
        EXPECT_TRUE(s.w.log.Contains(Level::Error, c.logged)) << c.name;
        HealthBar* bar = s.Bar();
        ASSERT_NE(bar, nullptr) << c.name;
        leader->Harvest(4, nullptr);  // Recolor with what the bar has
        // Skipped in the case without a slider; elsewhere 10 - 4 leaves 6 with the maximum still
        // at 10.
        if (auto* slider = bar->GetComponent<Slider>()) {
            EXPECT_EQ(slider->maxValue(), 10.0f) << c.name;
            EXPECT_EQ(slider->value(), 6.0f) << c.name;
        }
        // 4 + 6 uses up all 10 health. An incomplete bar must still go with its character, or it
        // would be left behind in the scene.
        leader->Harvest(6, nullptr);
        s.w.Step();
        EXPECT_EQ(s.Bar(), nullptr) << c.name << ": removed at the death all the same";
    }
}

TEST(HealthBarSetUpTest, ABarWithoutItsCharacterSaysSo) {
    FeedbackScene w;
    // Built straight from the template, so nobody has given the bar a character.
    GameObject& root = w.scene.Instantiate(HealthBarTemplate());
    w.Step();
    EXPECT_TRUE(w.log.Contains(Level::Error, "HealthBar on 'Slider': no `_character` to show"));
    root.GetComponentInChildren<HealthBar>()->Recolor();  // nothing to show, no harm
}

TEST(HealthBarArrowTest, ArrowsLowerTheBarWhenTheyLandAndTheKillingOneRemovesIt) {
    HealthBarScene s;
    LivingCharacter* leader = s.HandOut();
    ASSERT_NE(leader, nullptr);
    s.w.Step();
    HealthBar* bar = s.Bar();
    ASSERT_NE(bar, nullptr);
    Slider* slider = bar->GetComponent<Slider>();
    const Color red = s.w.pallet->uiColors[1];
    EXPECT_EQ(slider->fillImage()->color, red);

    s.Shoot(*leader, 3);
    // Thirty steps are too few for the 8 units, which shows that the blow belongs to the landing
    // and not to the shot.
    s.w.Step(30);
    EXPECT_FALSE(s.landed);
    EXPECT_EQ(slider->value(), 10.0f);  // in flight: no blow yet
    ASSERT_GT(s.w.StepUntil([&] { return s.landed; }, 120), 0);
    EXPECT_EQ(slider->value(), 7.0f);
    EXPECT_EQ(slider->maxValue(), 10.0f);

    // The team changes between two blows, so the next redraw has a chance to pick up the new
    // colour; it lowers the value from 7 to 5 and keeps red.
    leader->ChangeTeam(TeamType::Yellow);
    s.Shoot(*leader, 2);
    s.w.StepUntil([&] { return s.landed; }, 120);
    EXPECT_EQ(slider->value(), 5.0f);
    EXPECT_EQ(slider->fillImage()->color, red);  // the colour of its first frame

    // The token can still be asked after the bar is destroyed, whereas `bar` and `slider` must not
    // be used after the last shot, which takes 5 - 5 = 0.
    const std::weak_ptr<const void> alive = bar->lifeToken();
    s.Shoot(*leader, 5);
    s.w.StepUntil([&] { return s.landed; }, 120);
    EXPECT_TRUE(alive.expired());  // gone in the step the killing arrow landed
    EXPECT_EQ(s.Bar(), nullptr);
}

}  // namespace
