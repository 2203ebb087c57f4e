/*
 * Drives ObjectPooler through the life of pooled objects: made hidden, handed out, given back and
 * handed out again. Each test builds its own PoolScene from pool settings; where the second
 * argument is false, the test itself decides when set-up runs by calling CustumAwake. Probe
 * objects write "created", "spawned" and "destroyed" into `calls`, so comparing that list checks
 * both which callbacks ran and their order. Mistakes in the settings or in a name come back as
 * null or as an unchanged queue plus an error in `ps.log`, which the tests match by text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/scene/Scene.h"
#include "presentation/ObjectPooler.h"
#include "presentation/PoolHandle.h"
#include "support/PoolScene.h"

namespace {

using Calls = std::vector<std::string>;
using Level = LogSink::Level;

// Compares squared lengths, so the limit of 1e-8 means the points lie less than 1e-4 apart.
bool Near(Vector3 a, Vector3 b) { return Math::SqrMagnitude(a - b) < 1e-8f; }

TEST(ObjectPoolerTest, SetUpMakesHiddenCopiesUnderTheIdleParent) {
    PoolScene ps({PoolScene::ProbePool("Arrow", 3)});
    const auto& idle = ps.Idle("Arrow");
    ASSERT_EQ(idle.size(), 3u);
    for (PoolObject* o : idle) {
        auto* probe = dynamic_cast<ProbePoolObject*>(o);
        ASSERT_NE(probe, nullptr);
        // The whole list must match, so a copy that had also run its spawned or destroyed call
        // while being set up would fail here.
        EXPECT_EQ(probe->calls, Calls{"created"});
        EXPECT_FALSE(o->gameObject().activeSelf());
        EXPECT_EQ(o->transform().parent(), ps.idleParent);
    }
    EXPECT_EQ(ps.log.entries.size(), 0u);
}

TEST(ObjectPoolerTest, ReusesOldestIdleFirst) {
    PoolScene ps({PoolScene::ProbePool("Deer", 2)});
    ProbePoolObject* a = ps.Spawn("Deer");
    ProbePoolObject* b = ps.Spawn("Deer");
    ASSERT_TRUE(a && b);
    ASSERT_NE(a, b);
    // `a` goes back before `b`, so the queue holds a, b. A pool that took the newest first would
    // hand out `b` at the next request.
    ps.pooler->PoolDestroy("Deer", *a);
    ps.pooler->PoolDestroy("Deer", *b);
    EXPECT_EQ(ps.Spawn("Deer"), a);
    EXPECT_EQ(ps.Spawn("Deer"), b);
    // The second life adds "spawned" but no second "created": creation is reported once per
    // object, spawning once per hand-out.
    EXPECT_EQ(a->calls, (Calls{"created", "spawned", "destroyed", "spawned"}));
}

TEST(ObjectPoolerTest, EmptyPoolGrowsByOneAndReusesThatObject) {
    // Size 0 still registers the name, so the queue exists but is empty and the first request has
    // to make a copy.
    PoolScene ps({PoolScene::ProbePool("Fighter", 0)});
    EXPECT_TRUE(ps.Idle("Fighter").empty());
    ProbePoolObject* first = ps.Spawn("Fighter");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->calls, (Calls{"created", "spawned"}));
    // The object made on demand goes straight to the caller. It enters the queue only when it is
    // given back.
    EXPECT_TRUE(ps.Idle("Fighter").empty());
    ps.pooler->PoolDestroy("Fighter", *first);
    EXPECT_EQ(ps.Spawn("Fighter"), first);
    // Nothing idle again: the next request grows the pool once more.
    ProbePoolObject* second = ps.Spawn("Fighter");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->calls, (Calls{"created", "spawned"}));
}

// A handle taken in one life reads empty once the body is back in its pool, and stays empty
// when the pool hands the same body out again.
TEST(ObjectPoolerTest, HandlesToALifeReadEmptyOnceItEnds) {
    PoolScene ps({PoolScene::ProbePool("Fighter", 0)});
    ProbePoolObject* body = ps.Spawn("Fighter");
    ASSERT_NE(body, nullptr);
    // The handle is tied to the life that is running when it is made, not just to the address.
    const PoolHandle<ProbePoolObject> first = body;
    EXPECT_EQ(first.get(), body);
    ps.pooler->PoolDestroy("Fighter", *body);
    EXPECT_FALSE(first);
    // The pool returns the same address, so a handle that compared nothing but pointers would
    // wrongly read as filled again.
    ASSERT_EQ(ps.Spawn("Fighter"), body);
    EXPECT_FALSE(first) << "the new life is somebody else";
    const PoolHandle<ProbePoolObject> second = body;
    EXPECT_EQ(second.get(), body);
    // This ends the life through the scene instead of the pool. The handle is checked after a
    // frame, because the object goes with the frame and not with the call.
    ps.scene.Destroy(body->gameObject());
    ps.scene.Step(1.0f / 60);
    EXPECT_FALSE(second) << "destroyed";
}

TEST(ObjectPoolerTest, GivingBackTwiceQueuesOnceButHidesTwice) {
    PoolScene ps({PoolScene::ProbePool("Hunter", 1)});
    ProbePoolObject* o = ps.Spawn("Hunter");
    ASSERT_NE(o, nullptr);
    ps.pooler->PoolDestroy("Hunter", *o);
    // The second give-back runs the destroyed callback again but must not add a second queue
    // entry; with two entries, two later requests would receive the same object.
    ps.pooler->PoolDestroy("Hunter", *o);
    EXPECT_EQ(ps.Idle("Hunter").size(), 1u);
    EXPECT_EQ(o->calls, (Calls{"created", "spawned", "destroyed", "destroyed"}));
    // An idle object given back again is not queued a second time either.
    PoolScene fresh({PoolScene::ProbePool("Miner", 1)});
    // This object was never handed out; it is taken straight from the idle queue.
    PoolObject* idle = fresh.Idle("Miner").front();
    fresh.pooler->PoolDestroy("Miner", *idle);
    EXPECT_EQ(fresh.Idle("Miner").size(), 1u);
}

TEST(ObjectPoolerTest, HandedOutObjectIsPlacedInWorldSpaceBeforeItsSpawnCall) {
    PoolScene ps({PoolScene::ProbePool("Blood", 1)});
    GameObject& parent = ps.scene.CreateObject("parent");
    // The parent is moved, turned and scaled so that mixing up local and world space shows. Taken
    // as local, the height 2 would come out as 4, because the scale doubles it and a turn about y
    // leaves it alone.
    parent.transform().localPosition = {10, 0, 0};
    parent.transform().localRotation = Math::Euler(0, 90, 0);
    parent.transform().localScale = {2, 2, 2};
    const Vector3 where{1, 2, 3};
    const Quaternion turn = Math::Euler(0, 45, 0);
    ProbePoolObject* o = ps.Spawn("Blood", where, turn, &parent.transform());
    ASSERT_NE(o, nullptr);
    // The probe's AtSpawn fields hold what it saw during its spawned call, so these checks fail if
    // the object is placed or parented after that call.
    EXPECT_TRUE(Near(o->positionAtSpawn, where));
    EXPECT_LT(Math::Angle(o->rotationAtSpawn, turn), 0.01f);
    EXPECT_EQ(o->parentAtSpawn, &parent.transform());
    EXPECT_TRUE(o->gameObject().activeInHierarchy());
    // Given back, it goes under the idle parent without moving.
    ps.pooler->PoolDestroy("Blood", *o);
    EXPECT_EQ(o->transform().parent(), ps.idleParent);
    EXPECT_TRUE(Near(o->transform().position(), where));
}

TEST(ObjectPoolerTest, NoParentMeansTheSceneRoot) {
    PoolScene ps({PoolScene::ProbePool("Arrow", 1)});
    ProbePoolObject* o = ps.Spawn("Arrow", {4, 5, 6});
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->transform().parent(), nullptr);
    // Without a parent, local and world coordinates are the same, so the local position can be
    // compared with the requested one.
    EXPECT_TRUE(Near(o->transform().localPosition, {4, 5, 6}));
}

TEST(ObjectPoolerTest, UnknownPoolLogsTheErrorAndReturnsNone) {
    PoolScene ps({PoolScene::ProbePool("Arrow", 1)});
    EXPECT_EQ(ps.pooler->SpawnFromPool("Foo", {}, Math::Identity(), nullptr), nullptr);
    ASSERT_EQ(ps.log.entries.size(), 1u);
    EXPECT_EQ(ps.log.entries[0].level, Level::Error);
    EXPECT_EQ(ps.log.entries[0].text, "Pool with tag Foo doesn't exist");
    // The failed request must leave the stock of the other pool alone.
    EXPECT_EQ(ps.Idle("Arrow").size(), 1u);
    // Names compare exactly: case matters.
    EXPECT_EQ(ps.pooler->SpawnFromPool("arrow", {}, Math::Identity(), nullptr), nullptr);
    EXPECT_TRUE(ps.log.Contains(Level::Error, "Pool with tag arrow doesn't exist"));
}

TEST(ObjectPoolerTest, GiveBackUnderUnknownNameHidesButDoesNotQueue) {
    PoolScene ps({PoolScene::ProbePool("Arrow", 1)});
    ProbePoolObject* o = ps.Spawn("Arrow");
    ASSERT_NE(o, nullptr);
    // The name passed in decides the queue, not the pool the object came from. Under "Bolt" the
    // object is hidden and gets its destroyed call, yet "Arrow" stays empty, so the object is not
    // available for reuse.
    ps.pooler->PoolDestroy("Bolt", *o);
    EXPECT_EQ(o->calls.back(), "destroyed");
    EXPECT_FALSE(o->gameObject().activeSelf());
    EXPECT_TRUE(ps.Idle("Arrow").empty());
    EXPECT_TRUE(ps.log.Contains(Level::Error, "Pool with tag Bolt doesn't exist"));
}

TEST(ObjectPoolerTest, MadeAheadObjectsReplaceTheSetUpCopies) {
    // The two numbers differ on purpose to show which one wins: 0 made ahead with size 4 gives 0
    // idle objects, and 2 made ahead with size 5 gives 2.
    struct Case {
        const char* what;
        int madeAhead;
        int size;
    };
    for (const Case& c :
         {Case{"empty array, positive size", 0, 4}, Case{"two objects, size ignored", 2, 5}}) {
        SCOPED_TRACE(c.what);
        // Set-up is held back here because the pools must be in place before CustumAwake reads
        // them.
        PoolScene ps({}, false);
        ObjectPooler::Pool pool = PoolScene::ProbePool("Deer", c.size);
        std::vector<PoolObject*> ahead;
        for (int i = 0; i < c.madeAhead; ++i) {
            GameObject& o = ps.scene.Instantiate(pool.template_, ps.idleParent);
            ahead.push_back(o.GetComponent<PoolObject>());
        }
        // Assigning even an empty vector gives the optional a value. That separates "made ahead,
        // but none" from "not made ahead", where the configured size counts.
        pool._preSpawnedObjects = ahead;
        ps.pooler->pools = {pool};
        ps.pooler->CustumAwake();
        const auto& idle = ps.Idle("Deer");
        ASSERT_EQ(idle.size(), ahead.size());
        for (std::size_t i = 0; i < ahead.size(); ++i) {
            EXPECT_EQ(idle[i], ahead[i]);
            EXPECT_EQ(dynamic_cast<ProbePoolObject*>(idle[i])->calls, Calls{"created"});
        }
        // Nothing else was made: only the made-ahead objects carry a probe.
        std::size_t probes = 0;
        for (const auto& o : ps.scene.objects())
            if (o->GetComponent<ProbePoolObject>()) ++probes;
        EXPECT_EQ(probes, ahead.size());
    }
}

TEST(ObjectPoolerTest, DuplicatePoolNameStopsTheSetUpThere) {
    // Entries are handled in order: Arrow gets 1 object, Deer gets 2, the second Arrow ends the
    // set-up, and Miner gets no queue. The first Arrow entry keeps its single object instead of
    // growing by 3.
    PoolScene ps({PoolScene::ProbePool("Arrow", 1), PoolScene::ProbePool("Deer", 2),
                  PoolScene::ProbePool("Arrow", 3), PoolScene::ProbePool("Miner", 1)});
    EXPECT_EQ(ps.Idle("Arrow").size(), 1u);
    EXPECT_EQ(ps.Idle("Deer").size(), 2u);
    EXPECT_FALSE(ps.pooler->poolDictionary().contains("Miner"));
    EXPECT_TRUE(ps.log.Contains(Level::Error, "'Arrow' is configured twice"));
}

TEST(ObjectPoolerTest, TemplateWithoutPoolObjectIsReported) {
    ObjectPooler::Pool bad;
    bad._name = "Rock";
    // This template makes a real scene object, but without the PoolObject component that the pool
    // needs to queue it.
    bad.template_ =
        Template{"Rock", [](Scene& s) -> GameObject& { return s.CreateObject("Rock"); }};
    bad.size = 2;
    // Only the name is set, so there is nothing to copy. The request yields null and the log names
    // the missing template.
    ObjectPooler::Pool none;
    none._name = "Nothing";
    PoolScene ps({bad, none});
    EXPECT_TRUE(ps.Idle("Rock").empty());
    EXPECT_TRUE(ps.log.Contains(Level::Error, "'Rock' of pool 'Rock' makes no PoolObject"));
    EXPECT_EQ(ps.Spawn("Nothing"), nullptr);
    EXPECT_TRUE(ps.log.Contains(Level::Error, "pool 'Nothing' has no template"));
    // The rejected copies leave the scene with the frame, so the search has to come after a step.
    ps.scene.Step(1.0f / 60);
    EXPECT_EQ(ps.scene.Find("Rock"), nullptr);  // the useless copies are gone
}

TEST(ObjectPoolerTest, EmptyPoolThatIsNoLongerConfiguredCannotGrow) {
    PoolScene ps({PoolScene::ProbePool("Arrow", 1)});
    // `pools` is the configuration, while the queues live in the dictionary. Clearing the first
    // leaves the one stocked object available; the second request needs a template to grow from
    // and finds none.
    ps.pooler->pools.clear();
    EXPECT_NE(ps.Spawn("Arrow"), nullptr);  // the stock made at set-up
    EXPECT_EQ(ps.Spawn("Arrow"), nullptr);
    EXPECT_TRUE(ps.log.Contains(Level::Error, "'Arrow' is empty and no longer configured"));
}

TEST(ObjectPoolerTest, PreSpawnStoresHiddenCopiesAndPreDestroyRemovesThem) {
    PoolScene ps({PoolScene::ProbePool("Arrow", 2)}, false);
    ps.pooler->PreSpawn();
    // This refers to the optional inside `pools[0]`, so it must not be used for its contents after
    // PreDestroy has emptied it.
    const auto& ahead = ps.pooler->pools[0]._preSpawnedObjects;
    ASSERT_TRUE(ahead.has_value());
    ASSERT_EQ(ahead->size(), 2u);
    for (PoolObject* o : *ahead) {
        EXPECT_FALSE(o->gameObject().activeSelf());
        EXPECT_EQ(o->transform().parent(), ps.idleParent);
        // Copies made ahead have not had their created call yet; it belongs to set-up.
        EXPECT_TRUE(dynamic_cast<ProbePoolObject*>(o)->calls.empty());
    }
    // The weak tokens are collected while the objects still exist. Afterwards the raw pointers may
    // not be followed, but a token can still be asked whether it has expired.
    std::vector<std::weak_ptr<const void>> alive;
    for (PoolObject* o : *ahead) alive.push_back(o->lifeToken());
    ps.pooler->PreDestroy();
    // The optional must lose its value, not just its contents. An empty list left behind would
    // make the next set-up produce 0 objects instead of the configured 2.
    EXPECT_FALSE(ps.pooler->pools[0]._preSpawnedObjects.has_value());
    ps.scene.Step(1.0f / 60);
    for (const auto& a : alive) EXPECT_TRUE(a.expired());
    // Back to the configured size at set-up.
    ps.pooler->CustumAwake();
    EXPECT_EQ(ps.Idle("Arrow").size(), 2u);
}

TEST(ObjectPoolerTest, IsTheSceneSingleton) {
    PoolScene ps({PoolScene::ProbePool("Arrow", 1)});
    EXPECT_EQ(ObjectPooler::instance(), ps.pooler);
}

}  // namespace
