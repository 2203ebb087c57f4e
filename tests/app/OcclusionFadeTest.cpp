// What the world renderer fades and where it draws from, without a window: a building
// between the eye and the hero, and an eye that has swung into a ship's hull.

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "app/desktop/render/OcclusionFade.h"

namespace {

using Box = OcclusionFade::Box;

// A market 4 x 3 x 3 at the origin, the eye high behind it (-z), as the follow camera sees.
const Box kMarket{{-2, 0, -1.5f}, {2, 3, 1.5f}};
const Vector3 kEye{0, 10, -12};

struct Case {
    std::string what;
    std::vector<Vector3> points;
    bool hidden;
};

TEST(OcclusionFadeTest, AMarketIsFadedOnlyWhileItStandsBetweenTheEyeAndSomeoneToBeSeen) {
    const Case cases[] = {
        {"the hero just beyond the awning", {{0, 0.4f, 2.5f}}, true},
        {"only his head behind it", {{0, 0.4f, 8}, {0, 1.7f, 1.8f}}, true},
        {"the hero between the eye and the market", {{0, 0.4f, -5}}, false},
        {"the hero well beside it", {{6, 0.4f, 2.5f}}, false},
        {"far beyond it, seen over the roof", {{0, 0.4f, 12}}, false},
        {"standing inside the footprint", {{0, 1, 0}}, false},
        {"nobody to see", {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OcclusionFade::Hides(kEye, kMarket, c.points), c.hidden) << c.what;
}

TEST(OcclusionFadeTest, AnEyeInsideTheBoxFadesNothing) {
    EXPECT_FALSE(OcclusionFade::Hides({0, 1, 0}, kMarket, {{0, 0.4f, 4}}));
}

TEST(OcclusionFadeTest, TheWorldBoxOfATurnedShapeHoldsAllItsCorners) {
    const glm::mat4 model = glm::translate(glm::mat4(1), Vector3{10, 0, 5}) *
                            glm::rotate(glm::mat4(1), glm::radians(90.0f), Vector3{0, 1, 0});
    const Box box = OcclusionFade::WorldBox(model, {-2, 0, -1}, {2, 3, 1});
    // Turned a quarter: 2 wide on x, 4 deep on z.
    EXPECT_NEAR(box.lo.x, 9, 1e-4f);
    EXPECT_NEAR(box.hi.x, 11, 1e-4f);
    EXPECT_NEAR(box.lo.z, 3, 1e-4f);
    EXPECT_NEAR(box.hi.z, 7, 1e-4f);
    EXPECT_NEAR(box.hi.y, 3, 1e-4f);
}

TEST(OcclusionFadeTest, AnEyeInAShipsHullIsDrawnFromAboveItsDeck) {
    // The hull of the game's ships: 2.4 x 1.6 x 6, its deck 1.2 up; the ship turned 90
    // degrees and moored at (20, 0, -4).
    const Box hull{{-1.2f, -0.4f, -3}, {1.2f, 1.2f, 3}};
    const glm::mat4 toWorld = glm::translate(glm::mat4(1), Vector3{20, 0, -4}) *
                              glm::rotate(glm::mat4(1), glm::radians(90.0f), Vector3{0, 1, 0});
    const glm::mat4 toLocal = glm::inverse(toWorld);
    const float deck = 1.2f + OcclusionFade::kDeckClear;

    // In the hull, 2 units along the ship's length (world x after the turn).
    const Vector3 inside{22, 0.5f, -4};
    const Vector3 lifted = OcclusionFade::AboveDeck(inside, toLocal, toWorld, hull);
    EXPECT_NEAR(lifted.x, 22, 1e-4f);
    EXPECT_NEAR(lifted.z, -4, 1e-4f);
    EXPECT_NEAR(lifted.y, deck, 1e-4f);

    // Above the deck already, beside the hull, or under the sea: left as it is.
    for (const Vector3 eye : {Vector3{22, 5, -4}, Vector3{22, 0.5f, 0}, Vector3{22, -3, -4}}) {
        const Vector3 drawn = OcclusionFade::AboveDeck(eye, toLocal, toWorld, hull);
        EXPECT_EQ(drawn, eye) << eye.x << ", " << eye.y << ", " << eye.z;
    }
}

TEST(OcclusionFadeTest, TheFadeEasesAndAFrameOfAThirdOfASecondArrives) {
    EXPECT_FLOAT_EQ(OcclusionFade::Ease(1, 0.3f, 0), 1);
    const float step = OcclusionFade::Ease(1, 0.3f, 1.0f / 60);
    EXPECT_LT(step, 1);
    EXPECT_GT(step, 0.3f);
    EXPECT_FLOAT_EQ(OcclusionFade::Ease(1, 0.3f, 1.0f / 3), 0.3f);
}

}  // namespace
