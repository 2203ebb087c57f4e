/*
 * Calls Flag::ChangeTeam on a flag with three materials and reads the outcome back as the name of
 * the material in slot 1. Each test starts from the fixture's Blue cloth, asks for a team and, for
 * animated changes, steps the world frame by frame to find when the new material appears. The
 * palette and the log belong to the FeedbackScene, so a test that shortens the palette changes
 * what the flag finds there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/render/AnimationController.h"
#include "host/render/Renderer.h"
#include "host/scene/Scene.h"
#include "presentation/Flag.h"
#include "presentation/PalletManger.h"
#include "support/FeedbackScene.h"

namespace {

using Level = LogSink::Level;

// A Blue flag (pole, cloth, rope) in the palette's world.
class FlagTest : public ::testing::Test {
protected:
    FlagTest() {
        GameObject& f = w.scene.CreateObject("Flag");
        flag = &f.AddComponent<Flag>();
        flag->_renderer = &f.AddComponent<Renderer>();
        // The cloth has to be at index 1, the slot ChangeTeam replaces; the other two let a test
        // see that its neighbours are left as they were.
        flag->_renderer->materials = {Material{"Pole"}, TeamMaterial("Flag", TeamType::Blue),
                                      Material{"Rope"}};
        flag->_animator = &f.AddComponent<AnimationController>();
        flag->_animator->DeclareTrigger("Change");
    }
    std::string Cloth() const { return flag->_renderer->materials.at(1).name; }

    FeedbackScene w;
    Flag* flag = nullptr;
};

TEST_F(FlagTest, AnimatedChangeFiresAtOnceAndRecoloursTwoSecondsLater) {
    flag->ChangeTeam(TeamType::Red, true);
    EXPECT_EQ(flag->_animator->setCount("Change"), 1);
    EXPECT_EQ(flag->_pallet, w.pallet);  // fetched from the game controller
    w.Step(119);
    EXPECT_EQ(Cloth(), "FlagBlue");
    w.Step();
    EXPECT_EQ(Cloth(), "FlagRed");
    EXPECT_EQ(flag->_renderer->materials.at(0).name, "Pole");
    EXPECT_EQ(flag->_renderer->materials.at(2).name, "Rope");
    EXPECT_TRUE(w.log.entries.empty());
}

TEST_F(FlagTest, ChangeWithoutAnimationIsImmediateAndSilent) {
    flag->ChangeTeam(TeamType::Red, false);
    EXPECT_EQ(Cloth(), "FlagRed");
    EXPECT_EQ(flag->_animator->setCount("Change"), 0);
}

TEST_F(FlagTest, TwoQuickAnimatedChangesEachRecolourAtTheEndOfTheirOwnWait) {
    flag->ChangeTeam(TeamType::Red, true);
    w.Step(30);
    flag->ChangeTeam(TeamType::Yellow, true);
    EXPECT_EQ(flag->_animator->setCount("Change"), 2);
    // The first change is due at step 120 and the second, made at step 30, at step 150. 30 + 90 =
    // 120 shows Red, 149 still shows Red and 150 shows Yellow.
    w.Step(90);
    EXPECT_EQ(Cloth(), "FlagRed");
    w.Step(29);
    EXPECT_EQ(Cloth(), "FlagRed");
    w.Step();
    EXPECT_EQ(Cloth(), "FlagYellow");  // the later call wins
}

TEST_F(FlagTest, HiddenFlagRecoloursAtOnce) {
    flag->gameObject().SetActive(false);
    // An animation is asked for, yet no step is needed: an inactive flag does not wait.
    flag->ChangeTeam(TeamType::Pink, true);
    EXPECT_EQ(Cloth(), "FlagPink");
}

TEST_F(FlagTest, BadConfigurationIsReported) {
    struct Case {
        const char* what;
        std::vector<Material> materials;
        std::size_t flagMaterials;
        const char* error;
    };
    const Case cases[] = {
        {"one material",
         {Material{"Cloth"}},
         4,
         "its renderer has 1 materials; the cloth is the second"},
        {"short palette",
         {Material{"Pole"}, Material{"Cloth"}},
         2,
         "`flagMaterials` (for a flag) has 2 entries, none for team Pink"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared so that an error from the case before cannot satisfy this one.
        w.log.entries.clear();
        flag->_renderer->materials = c.materials;
        w.pallet->flagMaterials.resize(c.flagMaterials);
        flag->ChangeTeam(TeamType::Pink, false);
        EXPECT_TRUE(w.log.Contains(Level::Error, c.error));
        EXPECT_EQ(flag->_renderer->materials, c.materials);
    }
}

}  // namespace
