/*
 * Draws repeatedly from TreeStats with a fixed random seed and checks that counts, radii, scales
 * and the chosen tree stay in their ranges and cover them, and that an empty instance list gives
 * null and a logged error.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "host/services/Random.h"
#include "props/TreeStats.h"

namespace {

// Enough draws for all 30 counts to come up and for the lowest and highest values to land close to
// the ends of each range.
constexpr int kDraws = 2000;

TEST(TreeStatsTest, DefaultDrawsStayInTheirRanges) {
    Random::InitState(7);
    const TreeStats stats;
    std::set<int> counts;
    // Each low starts above its range and each high below, so the first draw replaces all four.
    float lowRadius = 100, highRadius = 0, lowScale = 100, highScale = 0;
    for (int i = 0; i < kDraws; ++i) {
        const int n = stats.Count();
        ASSERT_GE(n, 20);
        ASSERT_LE(n, 49) << "the upper end is excluded";
        counts.insert(n);
        const float r = stats.Radius(), s = stats.Scale();
        lowRadius = std::min(lowRadius, r);
        highRadius = std::max(highRadius, r);
        lowScale = std::min(lowScale, s);
        highScale = std::max(highScale, s);
    }
    EXPECT_EQ(counts.size(), 30u) << "every count from 20 to 49 comes up";
    EXPECT_GE(lowRadius, 8.0f);
    EXPECT_LE(highRadius, 13.0f);
    EXPECT_LT(lowRadius, 8.1f);
    EXPECT_GT(highRadius, 12.9f);
    EXPECT_GE(lowScale, 0.8f);
    EXPECT_LE(highScale, 1.2f);
    EXPECT_LT(lowScale, 0.81f);
    EXPECT_GT(highScale, 1.19f);
}

TEST(TreeStatsTest, TreeIsOneOfTheInstances) {
    Random::InitState(7);
    TreeStats stats;
    for (const char* name : {"Oak", "Pine", "Palm"})
        stats.instances.push_back(
            Template{name, [name](Scene& s) -> GameObject& { return s.CreateObject(name); }});
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const Template* t = stats.Tree();
        ASSERT_NE(t, nullptr);
        seen.insert(t->name);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Oak", "Pine", "Palm"}));
}

TEST(TreeStatsTest, NoInstancesIsReported) {
    CapturingLogSink log;
    LogSink* old = Log::SetSink(&log);
    const TreeStats stats;
    EXPECT_EQ(stats.Tree(), nullptr);
    // Put back before log goes out of scope, so the logger is not left pointing at a destroyed
    // sink.
    Log::SetSink(old);
    EXPECT_TRUE(log.Contains(LogSink::Level::Error, "TreeStats: no tree instances"));
}

}  // namespace
