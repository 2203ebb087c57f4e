/*
 * Checks that a tree scales to zero when emptied, drops a copy of its spawn if it has one, and
 * grows back to its starting scale while it regenerates. The starting scale is taken in the first
 * frame, so the tests set transform and fields before the first world.Step. TakeFull or
 * TakeProduct then starts the cycle, and stepping the world carries it through.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/scene/Scene.h"
#include "props/Wood.h"
#include "support/PropScene.h"

namespace {

// Objects already asked to be destroyed but still in the scene are not counted.
int CountNamed(const Scene& scene, const std::string& name) {
    int n = 0;
    for (const auto& o : scene.objects())
        if (o->name == name && !o->destroyRequested()) ++n;
    return n;
}

void ExpectScale(Vector3 actual, Vector3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The tree vanishes when emptied and grows back linearly over the regeneration time.
TEST(WoodTest, ShrinksAwayAndGrowsBackOverTheRegenerationTime) {
    struct Case {
        const char* what;
        Vector3 startScale;
        float regenerationTime;
    };
    const Case cases[] = {
        {"unit tree, default time", {1, 1, 1}, 100},
        {"uneven tree, short time", {2, 0.5f, 1.5f}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PropScene world;
        Wood& tree = world.Add<Wood>("Tree", {3, 0, 4});
        tree.transform().localScale = c.startScale;
        tree._productRegenerationTime = c.regenerationTime;
        world.Step();
        EXPECT_EQ(tree.startScale(), c.startScale);

        EXPECT_EQ(tree.TakeFull(), 100);
        EXPECT_EQ(tree.transform().localScale, (Vector3{0, 0, 0}));
        world.RunSeconds(c.regenerationTime * 0.5f);
        // Half the time gives half the scale, so {2, 0.5, 1.5} should stand at {1, 0.25, 0.75};
        // the tolerance allows for a frame more or less.
        ExpectScale(tree.transform().localScale, c.startScale * 0.5f, 0.01f);
        EXPECT_FALSE(tree.charged());
        world.RunSeconds(c.regenerationTime * 0.5f);
        EXPECT_TRUE(tree.charged());
        EXPECT_EQ(tree.transform().localScale, c.startScale) << "exactly full size at the end";
        world.RunSeconds(1);
        EXPECT_EQ(tree.transform().localScale, c.startScale) << "and no growth after it";
    }
}

TEST(WoodTest, DropsACopyOfItsSpawnWhereItStood) {
    PropScene world;
    GameObject& grove = world.scene.CreateObject("Grove");
    // The grove's offset of 10 plus the tree's local 1 puts the log at x = 11 if the world
    // position is used; the local one alone would give 1.
    grove.transform().localPosition = {10, 0, 0};
    Wood& tree = world.Add<Wood>("Tree");
    tree.transform().SetParent(&grove.transform(), false);
    tree.transform().localPosition = {1, 0, 2};
    tree.transform().localRotation = Math::Euler(0, 90, 0);
    tree.onDropSpawn =
        Template{"Log", [](Scene& s) -> GameObject& { return s.CreateObject("Log"); }};
    Wood& bare = world.Add<Wood>("Bare");
    world.Step();

    tree.TakeProduct(100);
    ASSERT_EQ(CountNamed(world.scene, "Log"), 1);
    GameObject* log = world.scene.Find("Log");
    ASSERT_NE(log, nullptr);
    // The copy is placed at the scene root, not under the grove.
    EXPECT_EQ(log->transform().parent(), nullptr);
    EXPECT_LT(glm::distance(log->transform().position(), Vector3{11, 0, 2}), 1e-4f);
    EXPECT_LT(Math::Angle(log->transform().rotation(), tree.transform().rotation()), 0.01f);

    // Takes while it regrows drop nothing more.
    tree.TakeFull();
    EXPECT_EQ(CountNamed(world.scene, "Log"), 1);

    bare.TakeFull();  // no spawn set: it only vanishes
    EXPECT_EQ(bare.transform().localScale, (Vector3{0, 0, 0}));
    EXPECT_EQ(CountNamed(world.scene, "Log"), 1);
    EXPECT_EQ(world.log.Count(LogSink::Level::Error), 0);
}

TEST(WoodTest, NoRegenerationTimeGrowsBackAtOnce) {
    PropScene world;
    Wood& tree = world.Add<Wood>("Tree");
    tree._productRegenerationTime = 0;
    world.Step();
    tree.TakeFull();
    // Even with no time to wait, the regrowth is checked only after one more step.
    world.Step();
    EXPECT_TRUE(tree.charged());
    EXPECT_EQ(tree.transform().localScale, (Vector3{1, 1, 1}));
}

}  // namespace
