/*
 * Checks ParticlePooler, which keeps queues of AnimatedFeedBack objects by type name. Its queues
 * fill on the first frame, so Build hands over the pools while the scene loads and then runs one
 * step, unless a test wants to act before that. The tests then take feedbacks out and give them
 * back, and look at the queues, at where the objects sit in the scene, and at the captured log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "presentation/AnimatedFeedBack.h"
#include "presentation/ParticlePooler.h"
#include "support/FeedbackScene.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
using Level = LogSink::Level;

bool Near(Vector3 a, Vector3 b) { return Math::SqrMagnitude(a - b) < 1e-8f; }

ParticlePooler::Pool FeedbackPool(const std::string& type, int size) {
    ParticlePooler::Pool pool;
    pool._type = type;
    pool.template_ = FeedbackTemplate(type, false);
    pool.size = size;
    return pool;
}

// A scene with a feedback pooler and an idle holder; its queues fill on the first frame.
class ParticlePoolerTest : public ::testing::Test {
protected:
    // A function that the tests call, rather than SetUp, because they need different pools. It has
    // to run before the other helpers, which rely on `pooler` and `scene`.
    void Build(std::vector<ParticlePooler::Pool> pools, bool step = true) {
        // The sink is replaced before the scene loads, so errors raised during loading are
        // captured too.
        previousSink_ = Log::SetSink(&log);
        scene.MakeCurrent();
        scene.Load([&](Scene& s) {
            idleParent = &s.CreateObject("Pool").transform();
            pooler = &s.CreateObject("ParticlePooler").AddComponent<ParticlePooler>();
            pooler->_poolObjectsParent = idleParent;
            // The pools are handed over during the load, before the first frame reads them.
            pooler->pools = std::move(pools);
        });
        if (step) scene.Step(kDt);
    }
    // `log` is a member and is destroyed with the fixture, so the previous sink must be back in
    // place before that.
    void TearDown() override { Log::SetSink(previousSink_); }
    const ParticlePooler::Queue& Idle(const std::string& name) const {
        // `at` throws for an unknown name, so a missing queue is checked with `contains` instead.
        return pooler->poolDictionary().at(name);
    }
    AnimatedFeedBack* Spawn(const std::string& name, Vector3 at = {0, 0, 0},
                            Transform* parent = nullptr) {
        return pooler->SpawnFromPool(name, at, Math::Identity(), parent);
    }

    CapturingLogSink log;
    Scene scene;
    ParticlePooler* pooler = nullptr;
    Transform* idleParent = nullptr;

private:
    LogSink* previousSink_ = nullptr;
};

TEST_F(ParticlePoolerTest, FillsItsQueuesOnTheFirstFrameWithHiddenCopies) {
    Build({FeedbackPool("AnimatedMeat", 2), FeedbackPool("AnimatedText", 1)}, false);
    // Until the first frame has run there are no queues, so even a configured name is reported as
    // unknown.
    EXPECT_EQ(Spawn("AnimatedMeat"), nullptr);  // not set up before its first frame
    EXPECT_TRUE(log.Contains(Level::Error, "Pool with tag AnimatedMeat doesn't exist"));
    scene.Step(kDt);
    ASSERT_EQ(Idle("AnimatedMeat").size(), 2u);
    ASSERT_EQ(Idle("AnimatedText").size(), 1u);
    for (AnimatedFeedBack* f : Idle("AnimatedMeat")) {
        EXPECT_FALSE(f->gameObject().activeSelf());
        EXPECT_EQ(f->transform().parent(), idleParent);
    }
}

TEST_F(ParticlePoolerTest, PlacesRelativeToTheParentAndShows) {
    Build({FeedbackPool("AnimatedText", 1)});
    GameObject& parent = scene.CreateObject("parent");
    parent.transform().localPosition = {10, 0, 0};
    // The position is taken relative to the parent: (0, 1, 0) under a parent at (10, 0, 0) ends up
    // at (10, 1, 0). ObjectPooler differs here, as it takes world positions.
    AnimatedFeedBack* f = pooler->SpawnFromPool("AnimatedText", {0, 1, 0}, Math::Euler(0, 30, 0),
                                                &parent.transform());
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(Near(f->transform().position(), {10, 1, 0}));
    EXPECT_LT(Math::Angle(f->transform().localRotation, Math::Euler(0, 30, 0)), 0.01f);
    EXPECT_EQ(f->transform().parent(), &parent.transform());
    EXPECT_TRUE(f->gameObject().activeInHierarchy());
}

TEST_F(ParticlePoolerTest, ReusesOldestIdleFirstAndQueuesAGiveBackOnce) {
    Build({FeedbackPool("AnimatedGold", 2)});
    AnimatedFeedBack* a = Spawn("AnimatedGold");
    AnimatedFeedBack* b = Spawn("AnimatedGold");
    ASSERT_TRUE(a && b);
    pooler->PoolDestroy("AnimatedGold", *a);
    pooler->PoolDestroy("AnimatedGold", *b);
    // `a` is already queued, so this changes nothing: the count stays at 2 instead of 3, and `a`
    // keeps its place in front of `b`.
    pooler->PoolDestroy("AnimatedGold", *a);
    EXPECT_EQ(Idle("AnimatedGold").size(), 2u);
    EXPECT_FALSE(a->gameObject().activeSelf());
    EXPECT_EQ(a->transform().parent(), idleParent);
    EXPECT_EQ(Spawn("AnimatedGold"), a);
    EXPECT_EQ(Spawn("AnimatedGold"), b);
}

TEST_F(ParticlePoolerTest, EmptyPoolGrowsWithAFreshCopy) {
    Build({FeedbackPool("AnimatedMeat", 0)});
    AnimatedFeedBack* f = Spawn("AnimatedMeat", {1, 2, 3});
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->gameObject().activeSelf());
    EXPECT_TRUE(Near(f->transform().position(), {1, 2, 3}));
    // The first feedback is still in use, so the second request has to make another copy.
    EXPECT_NE(Spawn("AnimatedMeat"), f);
}

TEST_F(ParticlePoolerTest, MadeAheadFeedbacksAreQueuedAsTheyAre) {
    ParticlePooler::Pool ahead = FeedbackPool("AnimatedText", 3);
    ParticlePooler::Pool none = FeedbackPool("AnimatedGold", 3);
    // An empty list still counts as made ahead, so the size of 3 is ignored and this queue stays
    // empty.
    none._preSpawnedFeedbacks = std::vector<AnimatedFeedBack*>{};
    std::vector<AnimatedFeedBack*> made;
    // The scene is built without pools first, because the copies below need a loaded scene and an
    // idle parent. The pools must then be assigned before the first step.
    Build({}, false);
    for (int i = 0; i < 2; ++i)
        made.push_back(
            scene.Instantiate(ahead.template_, idleParent).GetComponent<AnimatedFeedBack>());
    ahead._preSpawnedFeedbacks = made;
    pooler->pools = {ahead, none};
    scene.Step(kDt);
    ASSERT_EQ(Idle("AnimatedText").size(), 2u);
    EXPECT_EQ(Idle("AnimatedText")[0], made[0]);
    EXPECT_EQ(Idle("AnimatedText")[1], made[1]);
    // Copies the pooler makes itself are hidden, but those made ahead keep the state they came in,
    // which here is active.
    EXPECT_TRUE(made[0]->gameObject().activeSelf());  // nothing is done to them
    EXPECT_TRUE(Idle("AnimatedGold").empty());
}

TEST_F(ParticlePoolerTest, DuplicateTypeStopsTheSetUpAndUnknownNamesAreReported) {
    // The second "AnimatedMeat" ends the set-up. The first keeps its one object, and
    // "AnimatedText" after it gets no queue.
    Build({FeedbackPool("AnimatedMeat", 1), FeedbackPool("AnimatedMeat", 1),
           FeedbackPool("AnimatedText", 1)});
    EXPECT_EQ(Idle("AnimatedMeat").size(), 1u);
    EXPECT_FALSE(pooler->poolDictionary().contains("AnimatedText"));
    EXPECT_TRUE(log.Contains(Level::Error, "'AnimatedMeat' is configured twice"));
    EXPECT_EQ(Spawn("Foo"), nullptr);
    EXPECT_TRUE(log.Contains(Level::Error, "Pool with tag Foo doesn't exist"));
}

TEST_F(ParticlePoolerTest, PreSpawnAndPreDestroy) {
    Build({FeedbackPool("AnimatedMeat", 2)}, false);
    pooler->PreSpawn();
    ASSERT_TRUE(pooler->pools[0]._preSpawnedFeedbacks.has_value());
    ASSERT_EQ(pooler->pools[0]._preSpawnedFeedbacks->size(), 2u);
    std::vector<std::weak_ptr<const void>> alive;
    for (AnimatedFeedBack* f : *pooler->pools[0]._preSpawnedFeedbacks) {
        EXPECT_FALSE(f->gameObject().activeSelf());
        // The tokens are taken now because the pointers may not be followed once PreDestroy has
        // run.
        alive.push_back(f->lifeToken());
    }
    pooler->PreDestroy();
    EXPECT_FALSE(pooler->pools[0]._preSpawnedFeedbacks.has_value());
    // This one step does two jobs: it completes the removal of the old copies and it is the
    // pooler's first frame, which fills the queue to the configured size.
    scene.Step(kDt);
    for (const auto& a : alive) EXPECT_TRUE(a.expired());
    EXPECT_EQ(Idle("AnimatedMeat").size(), 2u);  // the first frame made fresh copies
}

}  // namespace
