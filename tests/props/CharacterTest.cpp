/*
 * Steps a small prop scene to check that Movement drives the character's agent at its speed and
 * turns a 2D direction into a flat 3D one, and that without an agent it returns false and leaves
 * both direction and position alone.
 */
#include <gtest/gtest.h>

#include "host/nav/NavMeshAgent.h"
#include "host/render/AnimationController.h"
#include "props/Character.h"
#include "support/PropScene.h"

namespace {

TEST(CharacterTest, MovesItsAgentBySpeedAlongTheFlatDirection) {
    PropScene world;
    Character& c = world.Add<Character>("Walker", {0, 0, 0});
    PropScene::AddAgent(c.gameObject());
    c.speed = 3;
    world.Step();
    ASSERT_NE(c._agent(), nullptr);
    EXPECT_EQ(c._animator(), PropScene::Animator(c.gameObject()));

    const Vector3 start = c.transform().position();
    // The direction has length 1, so sixty frames, one second, at speed 3 should give 1.8 along x
    // and -2.4 along z.
    for (int i = 0; i < 60; ++i) {
        EXPECT_TRUE(c.Movement({0.6f, -0.8f}));
        world.Step();
    }
    EXPECT_EQ(c._direction(), (Vector3{0.6f, 0, -0.8f}));
    const Vector3 moved = c.transform().position() - start;
    EXPECT_NEAR(moved.x, 3 * 0.6f, 0.05f);
    EXPECT_NEAR(moved.z, 3 * -0.8f, 0.05f);
    EXPECT_NEAR(moved.y, 0, 0.05f);
}

TEST(CharacterTest, WithoutAnAgentDoesNotMove) {
    PropScene world;
    Character& c = world.Add<Character>("Statue", {1, 0, 1}, false);
    EXPECT_FALSE(c.Movement({1, 0})) << "before its first frame";
    world.Step();
    EXPECT_EQ(c._agent(), nullptr);
    EXPECT_EQ(c._animator(), nullptr);
    EXPECT_FALSE(c.Movement({1, 0}));
    EXPECT_EQ(c._direction(), (Vector3{0, 0, 0}));
    world.Step();
    EXPECT_EQ(c.transform().position(), (Vector3{1, 0, 1}));
}

}  // namespace
