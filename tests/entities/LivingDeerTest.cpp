/*
 * Drives a pooled deer through simulated frames on an island with a walkers' mesh and checks its
 * way points, walk, pauses, reaction to hits, collection and reuse. The fixture staffs the island
 * and steps once. A test then gets a deer either placed by the island, which puts it in the herd,
 * or straight from the pool, which does not. Settings that matter when a deer is handed out are
 * written to the next idle deer beforehand, because its way points already exist when the call
 * returns. Tests that need a pool of one deer, or a deer with spoiled settings, build their own
 * scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "entities/LivingDeer.h"
#include "entities/LivingEntity.h"
#include "host/nav/NavMeshAgent.h"
#include "host/physics/BoxCollider.h"
#include "host/render/AnimationController.h"
#include "host/scene/GameObject.h"
#include "presentation/AnimatedFeedBack.h"
#include "presentation/ObjectPooler.h"
#include "support/IslandScene.h"
#include "support/PoolScene.h"
#include "world/Island.h"

namespace {

using Level = LogSink::Level;
constexpr float kDt = IslandScene::kDt;

// Distance on the ground plane. Height is dropped, so a deer standing slightly above or below a
// way point still counts as being on it: (3, 7, 0) and (0, 0, 4) are 5 apart.
float Flat(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
// Rounds to the nearest frame instead of cutting off, since the float quotient can fall just under
// a whole number. At 60 frames a second, 0.5 s gives 30.
int Frames(float seconds) { return static_cast<int>(std::lround(seconds / kDt)); }

// Flying meat icons out right now.
std::vector<AnimatedFeedBack*> MeatIcons(Scene& scene) {
    std::vector<AnimatedFeedBack*> out;
    // An object counts if it has the component, is active in the hierarchy and bears this exact
    // name. The result keeps the scene's object order, and the collecting test takes the last
    // entry as the icon just sent out.
    for (const auto& o : scene.objects())
        if (auto* f = o->GetComponent<AnimatedFeedBack>();
            f && o->activeInHierarchy() && o->name == "AnimatedMeat")
            out.push_back(f);
    return out;
}

// Blue island 0 on a walkers' mesh (40 x 40 units of "Ground" around the origin), staffed,
// with deer that walk.
class LivingDeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Staffing comes before the first step, so the island already has its staff when that
        // frame runs.
        w.StaffAll();
        w.Step();
    }
    Island& island() { return *w.islands[0].island; }
    // A deer placed by the island, in its herd.
    LivingDeer* Place() {
        // The placed deer is not returned by the call, so it is read off the end of the herd. This
        // relies on the herd adding newcomers at its back; an empty herd gives null.
        island().SingleDeer();
        return island().deers().empty() ? nullptr : island().deers().back();
    }
    // A deer handed out at `at` under the island's deer holder (not in the herd).
    LivingDeer* HandOut(Vector3 at) {
        // The cast gives null if the pool hands out something that is not a deer, which the
        // callers check with ASSERT_NE.
        return dynamic_cast<LivingDeer*>(
            w.pooler->SpawnFromPool("Deer", at, Math::Identity(), island()._deerParent));
    }
    // The deer next in line in the pool, before it is handed out.
    LivingDeer* NextIdle() {
        // The pool is a queue, so what is written to its front deer holds for the next Place or
        // HandOut. The pool must have an idle deer, because front() on an empty queue is
        // undefined.
        return dynamic_cast<LivingDeer*>(w.pooler->poolDictionary().at("Deer").front());
    }
    // Steps until `done` holds; false when it did not within `seconds`.
    template <class F>
    bool StepUntil(F done, float seconds) {
        // The condition is tested before each step, so one that already holds costs no frame. The
        // check after the loop covers the last step.
        for (int i = 0; i < Frames(seconds); ++i) {
            if (done()) return true;
            w.Step();
        }
        return done();
    }
    // Steps until the deer walks toward a way point on a planned path.
    bool UntilWalking(LivingDeer& d, float seconds = 20) {
        // A way point index of 0 or more means a target is chosen, but the deer cannot move until
        // the agent has its path. Without the pathPending check a test could act on a deer that
        // has not set off yet.
        return StepUntil(
            [&] { return d.currWayPoint() >= 0 && !d.agent()->pathPending() && !d.stopped(); },
            seconds);
    }

    IslandScene w{{.islands = 1, .navMesh = true, .walkingDeer = true}};
};

// ---- way points ----------------------------------------------------------------------------

TEST_F(LivingDeerTest, WayPointsLieOnTheGroundAroundTheDeerAndApartFromEachOther) {
    // A crate that is not ground over half of the deer's reach, its top 1 unit up: the casts
    // that hit it must not give way points.
    GameObject& crate = w.scene.CreateObject("Crate");
    // Centred here with a size of 20 x 1 x 40, the crate covers x from 0 to 20 and y from 0 to 1.
    // The deer at x = -0.5 therefore has it over nearly half of its surroundings.
    crate.transform().localPosition = {10, 0.5f, 0};
    crate.AddComponent<BoxCollider>().size = {20, 1, 40};
    w.Step();
    for (const Vector3 at : {Vector3{-0.5f, 0, 0}, Vector3{-6, 0, 5}, Vector3{-3, 0, -8}}) {
        LivingDeer* deer = HandOut(at);
        ASSERT_NE(deer, nullptr);
        EXPECT_FLOAT_EQ(deer->pointDistance, 1.5f * 1.5f);  // squared when made
        const auto& points = deer->wayPoints();
        // Read without a step in between: the search for way points is finished by the time the
        // pool hands the deer out.
        ASSERT_EQ(points.size(), 6u);
        for (std::size_t i = 0; i < points.size(); ++i) {
            // On the ground's top; a cast that starts within its radius of the ground may
            // report the touch a little inside. Never on the crate, 1 unit up.
            EXPECT_NEAR(points[i].y, 0, deer->castRadius) << "on the crate? " << i;
            // 5 * sqrt(2), about 7.07, is the distance to the corner of a square that reaches 5
            // units each way from the deer. The small extra absorbs float rounding.
            EXPECT_LE(Flat(points[i], at), 5 * std::sqrt(2.0f) + 1e-3f);
            // Starting from j < i compares each pair once. Both sides are squared, so points must
            // be more than 1.5 apart, which is 2.25 here.
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_GT(Math::SqrMagnitude(points[i] - points[j]), 1.5f * 1.5f);
        }
        EXPECT_EQ(deer->currIsland(), &island());
    }
    // A search that falls short logs a warning, so a count of zero confirms that all three deer
    // found their points without giving up.
    EXPECT_EQ(w.log.Count(Level::Warning), 0);
}

TEST_F(LivingDeerTest, AFruitlessSearchEndsAndTheDeerStandsStillWithAWarning) {
    struct Case {
        const char* name;
        Vector3 at;
        float pointDistanceSqr;  // as the made deer holds it
        const char* logged;
    };
    const Case cases[] = {
        // Way points must lie 100 units apart: only one fits.
        {"crowded", {0, 0, 0}, 100 * 100, "found 1 of 6 way points"},
        // Over the sea, 40 units beyond the ground's edge.
        {"no ground", {0, 0, 60}, 1.5f * 1.5f, "found 0 of 6 way points"},
    };
    for (const Case& c : cases) {
        // Both cases expect the same "in 120 casts" text, so the log is emptied to keep the second
        // from passing on the first one's message.
        w.log.entries.clear();
        // Has to be set before the deer is handed out, as the search runs then. The field holds a
        // squared distance, so 100 units are written as 10000.
        NextIdle()->pointDistance = c.pointDistanceSqr;
        LivingDeer* deer = HandOut(c.at);
        ASSERT_NE(deer, nullptr) << c.name;
        // With fewer than two points there is no different one to go to next, which is why the
        // deer stays where it is.
        EXPECT_LT(deer->wayPoints().size(), 2u) << c.name;
        EXPECT_TRUE(w.log.Contains(Level::Warning,
                                   "Deer 'Deer' of island 'Island0' " + std::string(c.logged)))
            << c.name;
        EXPECT_TRUE(w.log.Contains(Level::Warning, "in 120 casts; it stands still")) << c.name;
        const Vector3 start = deer->transform().position();
        w.Step(Frames(10));
        // -1 stands for no way point chosen.
        EXPECT_EQ(deer->currWayPoint(), -1) << c.name;
        // The count says more than the current flag would: a Walk switched on and off again within
        // the ten seconds would still show up here.
        EXPECT_EQ(deer->animator()->setCount("Walk"), 0) << c.name;
        EXPECT_LT(Flat(deer->transform().position(), start), 1e-3f) << c.name;
        w.pooler->PoolDestroy("Deer", *deer);
    }
}

TEST(LivingDeerSettingsTest, SettingsThatCannotWorkAreReportedWhenTheDeerIsMade) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*spoil)(LivingDeer&);
        const char* logged;
    };
    const Case cases[] = {
        {"one way point", [](LivingDeer& d) { d.pointCount = 1; },
         "`pointCount` is 1; a deer needs at least 2 way points to walk"},
        {"negative reach", [](LivingDeer& d) { d.pointRadius = -1; },
         "`pointRadius` (-1) and `castRadius` (0.3) must be 0 or more"},
        {"pause range upside down",
         [](LivingDeer& d) {
             d.stoppingTime = {8, 4};
         },
         "`stoppingTime` (8, 4) must be a range of seconds"},
        {"negative flinch", [](LivingDeer& d) { d.onStopTime = -0.5f; },
         "`onStopTime` (-0.5) must be 0 seconds or more"},
    };
    for (const Case& c : cases) {
        ObjectPooler::Pool pool;
        pool._name = "Deer";
        // The pool calls this to make its deer. Spoiling the settings right after the component is
        // added puts the bad values in place before the deer checks them. Capturing `c` by
        // reference is fine because the pool scene does not outlive this pass of the loop.
        pool.template_ = Template{"Deer", [&c](Scene& s) -> GameObject& {
                                      GameObject& o = s.CreateObject("Deer");
                                      c.spoil(o.AddComponent<LivingDeer>());
                                      return o;
                                  }};
        pool.size = 1;
        // The deer is made while this scene is being built, so the errors can be read without a
        // single step.
        PoolScene ps({pool});
        EXPECT_TRUE(ps.log.Contains(Level::Error, std::string("Deer 'Deer': ") + c.logged))
            << c.name;
        // One deer in the pool and one bad setting must give exactly one error. This also shows
        // that a spoiled setting does not set off the other checks.
        EXPECT_EQ(ps.log.Count(Level::Error), 1) << c.name;
    }
}

// ---- the walk ------------------------------------------------------------------------------

TEST_F(LivingDeerTest, ItWalksToADifferentWayPointEachTimeAndPausesFourToEightSeconds) {
    struct Case {
        int pointCount;
    };
    // Two is the smallest count that lets a deer walk, and there it has to alternate between both
    // points. Six is the count the other tests run with.
    for (const Case c : {Case{2}, Case{6}}) {
        NextIdle()->pointCount = c.pointCount;
        LivingDeer* deer = Place();
        ASSERT_NE(deer, nullptr);
        ASSERT_EQ(deer->wayPoints().size(), static_cast<std::size_t>(c.pointCount));
        std::vector<int> picks;
        std::vector<float> pauses;
        int pauseFrames = 0;
        bool wasWalking = false;
        // 90 s are 5400 frames. With walks of at most 4 s and pauses of at most 8 s, a round takes
        // up to 12 s, so about seven picks fit and the four asked for below leave room.
        for (int f = 0; f < Frames(90); ++f) {
            w.Step();
            const bool walking = deer->currWayPoint() >= 0;
            // Only the change from standing to walking counts as a pick; otherwise the same target
            // would be recorded in every frame of the walk.
            if (walking && !wasWalking) {
                picks.push_back(deer->currWayPoint());
                // The last way point is already updated on departure, not on arrival, and it is
                // what the next pick has to differ from.
                EXPECT_EQ(deer->lastWayPoint(), deer->currWayPoint());
                EXPECT_TRUE(deer->animator()->GetBool("Walk"));
                EXPECT_TRUE(Flat(deer->agent()->destination(),
                                 deer->wayPoints()[static_cast<std::size_t>(picks.back())]) < 0.1f);
            }
            if (!walking && wasWalking) {
                // Arrived: it stands on the way point it walked to, and pauses.
                EXPECT_LT(Flat(deer->transform().position(),
                               deer->wayPoints()[static_cast<std::size_t>(picks.back())]),
                          0.3f);
                EXPECT_TRUE(deer->stopped());
                EXPECT_FALSE(deer->animator()->GetBool("Walk"));
            }
            if (deer->stopped()) {
                // A pause is stored once the deer is no longer stopped, so one still running when
                // the 90 s are over is left out and cannot look too short.
                ++pauseFrames;
            } else if (pauseFrames > 0) {
                pauses.push_back(static_cast<float>(pauseFrames) * kDt);
                pauseFrames = 0;
            }
            wasWalking = walking;
        }
        ASSERT_GE(picks.size(), 4u) << c.pointCount;
        for (std::size_t i = 1; i < picks.size(); ++i)
            EXPECT_NE(picks[i], picks[i - 1]) << c.pointCount << " pick " << i;
        ASSERT_GE(pauses.size(), 3u);
        for (float p : pauses) {
            // Pauses are counted in whole frames, so one frame of leeway is given at either end of
            // the range: from about 3.98 s to 8.02 s.
            EXPECT_GE(p, 4 - kDt) << c.pointCount;
            EXPECT_LE(p, 8 + kDt) << c.pointCount;
        }
        // Equal frame counts give bitwise equal floats, so the set merges pauses of the same
        // length. More than one entry means the length is not drawn once and kept.
        EXPECT_GT(std::set<float>(pauses.begin(), pauses.end()).size(), 1u);  // drawn anew
        w.pooler->PoolDestroy("Deer", *deer);
    }
}

TEST_F(LivingDeerTest, APauseLastsItsStoppingTime) {
    // Equal ends leave nothing to chance: the pause must be 1 s.
    NextIdle()->stoppingTime = {1, 1};
    LivingDeer* deer = Place();
    ASSERT_TRUE(StepUntil([&] { return deer->stopped(); }, 20));
    int frames = 0;
    // The limit of 200 frames keeps a pause that does not end from hanging the test.
    while (deer->stopped() && frames < 200) {
        w.Step();
        ++frames;
    }
    // 1 s at 60 frames a second. A pause can begin or end part of the way through a step, hence
    // the one frame of tolerance.
    EXPECT_NEAR(frames, 60, 1);
}

TEST_F(LivingDeerTest, WithoutAnAgentADeerStandsStill) {
    LivingDeer* deer = Place();
    // The agent is switched off after placement but before the deer's first step, so the deer has
    // had no chance to choose a way point.
    deer->agent()->SetEnabled(false);
    const Vector3 start = deer->transform().position();
    w.Step(Frames(5));
    EXPECT_EQ(deer->currWayPoint(), -1);
    EXPECT_EQ(deer->transform().position(), start);
}

// ---- hits ----------------------------------------------------------------------------------

TEST_F(LivingDeerTest, AHitItSurvivesHaltsItForHalfASecondThenItGoesOnToTheSameWayPoint) {
    // With 20 s pauses, a deer that arrived during the test could not set out again before its
    // end. Finding the same target at the end therefore proves it is still on the same walk.
    NextIdle()->stoppingTime = {20, 20};
    LivingDeer* deer = Place();
    deer->agent()->speed = 1;  // way points lie 1.5 units apart or more: a long enough walk
    ASSERT_TRUE(UntilWalking(*deer));
    w.Step(3);
    const int target = deer->currWayPoint();
    deer->Harvest(1, nullptr);
    EXPECT_EQ(deer->currValue(), 9);
    EXPECT_TRUE(deer->animator()->IsTriggerSet("React"));
    EXPECT_TRUE(deer->agent()->isStopped);
    const Vector3 halted = deer->transform().position();
    // 29 steps after the hit it must still be halted, and two more make 31, when it must be
    // released. That pins the half second to within a frame on either side.
    w.Step(Frames(0.5f) - 1);
    EXPECT_TRUE(deer->agent()->isStopped);
    EXPECT_LT(Flat(deer->transform().position(), halted), 1e-4f);
    w.Step(2);
    EXPECT_FALSE(deer->agent()->isStopped);
    w.Step(10);
    // Ten frames at speed 1 cover at most about 0.17 units, so 0.05 shows real movement while
    // allowing for a slow start.
    EXPECT_GT(Flat(deer->transform().position(), halted), 0.05f);
    EXPECT_EQ(deer->currWayPoint(), target);
}

TEST_F(LivingDeerTest, AHiddenDeerDoesNotFlinch) {
    LivingDeer* deer = Place();
    ASSERT_TRUE(UntilWalking(*deer));
    // Hiding the deer must not protect its value: the hit below still takes 1 of 10, but the agent
    // is not halted.
    deer->EnableEntity(false);
    deer->Harvest(1, nullptr);
    EXPECT_EQ(deer->currValue(), 9);
    EXPECT_FALSE(deer->agent()->isStopped);
}

TEST_F(LivingDeerTest, TheKillingBlowLeavesItLyingThereEmptyAndStillATarget) {
    LivingDeer* deer = Place();
    ASSERT_TRUE(UntilWalking(*deer));
    int ends = 0;
    deer->onValueEnd.AddListener([&] { ++ends; });
    deer->Harvest(10, nullptr);
    EXPECT_TRUE(deer->IsEmpty());
    // Empty and destroyed are separate states. A killed deer becomes destroyed when it is
    // collected, so until then its meat can still be fetched.
    EXPECT_FALSE(deer->destroyed());
    EXPECT_FALSE(deer->agent()->enabled());
    EXPECT_EQ(deer->animator()->setCount("Death"), 1);
    // The killing blow must not raise onValueEnd.
    EXPECT_EQ(ends, 0);
    const Vector3 lying = deer->transform().position();
    w.Step(Frames(10));
    // Compared exactly, without tolerance, because with its agent off nothing may move the body at
    // all.
    EXPECT_EQ(deer->transform().position(), lying);
    EXPECT_TRUE(deer->gameObject().activeSelf());
    EXPECT_EQ(island().deers(), std::vector<LivingDeer*>{deer});
    LivingEntity* hunter = w.SpawnEntity({3, 0, 3});
    // A hunter still has to be led to the dead deer, so the search must not skip empty ones.
    EXPECT_EQ(island().GetClosestDeer(*hunter), deer);
    deer->Harvest(10, nullptr);  // a second blow finds nothing
    EXPECT_EQ(deer->animator()->setCount("Death"), 1);
}

// ---- collecting ----------------------------------------------------------------------------

TEST_F(LivingDeerTest, CollectingGivesTheMeatOfADeadDeerAndSendsEveryDeerBackToItsPool) {
    struct Case {
        const char* name;
        TeamType team;
        bool dead;
        int meat;
        bool icon;
    };
    const Case cases[] = {
        {"dead Blue", TeamType::Blue, true, 10, true},
        {"dead Red", TeamType::Red, true, 10, false},
        {"living Red", TeamType::Red, false, 0, false},
    };
    GameObject& collector = w.scene.CreateObject("Collector");
    collector.transform().localPosition = {0, 1, -5};
    for (const Case& c : cases) {
        LivingDeer* deer = Place();
        ASSERT_NE(deer, nullptr) << c.name;
        // The team decides about the icon, not the yield: a dead Red deer gives its 10 meat as a
        // Blue one does, but sends no icon.
        deer->ChangeTeam(c.team);
        w.Step();
        if (c.dead) deer->Harvest(10, nullptr);
        int deaths = 0;
        // Added after the killing blow, so the count covers what Collect raises. A living deer
        // raises it once as well, although it yields 0.
        deer->onDeath.AddListener([&] { ++deaths; });
        const std::size_t iconsBefore = MeatIcons(w.scene).size();

        EXPECT_EQ(deer->Collect(&collector.transform()), c.meat) << c.name;
        EXPECT_TRUE(island().deers().empty()) << c.name;
        EXPECT_TRUE(deer->destroyed()) << c.name;
        EXPECT_FALSE(deer->gameObject().activeSelf()) << c.name;
        // A returned deer joins the back of the queue, so the others waiting in the pool are
        // handed out before it.
        EXPECT_EQ(w.pooler->poolDictionary().at("Deer").back(), deer) << c.name;
        EXPECT_EQ(deaths, 1) << c.name;
        const auto icons = MeatIcons(w.scene);
        ASSERT_EQ(icons.size(), iconsBefore + (c.icon ? 1 : 0)) << c.name;
        if (c.icon) {
            AnimatedFeedBack* icon = icons.back();
            EXPECT_EQ(icon->pos.get(), &collector) << c.name;
            EXPECT_EQ(icon->num, 10) << c.name;
            // No step has run since the collection, so the icon has not moved yet and its starting
            // place can be read directly.
            EXPECT_LT(
                Math::Magnitude(icon->transform().position() - deer->intersectionPoint->position()),
                1e-3f)
                << "starts at the intersection point";
        }
        // Someone else collects it too late: nothing is left and nothing happens.
        EXPECT_EQ(deer->Collect(&collector.transform()), 0) << c.name;
        EXPECT_EQ(deaths, 1) << c.name;
        EXPECT_EQ(MeatIcons(w.scene).size(), icons.size()) << c.name;
    }
}

// ---- lives ---------------------------------------------------------------------------------

TEST(LivingDeerLivesTest, ADeerReusedThreeTimesBringsThreeReplacementsAndWalksEachLife) {
    // A pool of one deer: every placement reuses the same object.
    IslandScene w({.islands = 1, .navMesh = true, .deerPool = 1, .walkingDeer = true});
    Island& island = *w.islands[0].island;
    w.StaffAll();
    w.Step();
    island.SingleDeer();
    LivingDeer* deer = island.deers().at(0);
    GameObject& hunter = w.scene.CreateObject("Hunter");
    for (int life = 1; life <= 3; ++life) {
        // Read again in each life, since the deer is placed anew and its way points must lie
        // around the new place.
        const Vector3 start = deer->transform().position();
        for (const Vector3& p : deer->wayPoints())
            EXPECT_LE(Flat(p, start), 5 * std::sqrt(2.0f) + 1e-3f) << "life " << life;
        EXPECT_TRUE(deer->agent()->enabled()) << "life " << life;
        // Two walks and a pause at most take 16 s; the second way point is 1.5 units from
        // the first, so the deer is at least 0.75 units from where it appeared at one of them.
        float farthest = 0;
        for (int f = 0; f < 20 * 60; ++f) {
            w.Step();
            farthest = std::max(farthest, Flat(deer->transform().position(), start));
        }
        // Slightly under the 0.75 units worked out above, because the deer may stop a little short
        // of its way point.
        EXPECT_GT(farthest, 0.7f) << "life " << life;

        deer->Harvest(10, nullptr);
        EXPECT_FALSE(deer->agent()->enabled());
        EXPECT_EQ(deer->Collect(&hunter.transform()), 10);
        EXPECT_TRUE(island.deers().empty()) << "life " << life;
        // The replacement does not come at once; it must have appeared within these 15 s.
        w.Step(15 * 60);
        ASSERT_EQ(island.deers().size(), 1u) << "life " << life;
        EXPECT_EQ(island.deers()[0], deer);  // the same pooled deer, a new life
        EXPECT_EQ(deer->currValue(), 10);
    }
    // A further minute gives a surplus replacement time to show up. The check on the pending call
    // then confirms that none is still scheduled.
    w.Step(60 * 60);
    EXPECT_EQ(island.deers().size(), 1u);  // three lives, three replacements, no more
    EXPECT_FALSE(island.IsInvoking("SingleDeer"));
}

TEST(LivingDeerLivesTest, ADeerHiddenOrCollectedInAPauseOrFlinchWalksWhenNextShown) {
    enum class Cut { Pause, Flinch };
    enum class Gone { SwitchedOff, Collected };
    struct Case {
        const char* name;
        Cut cut;
        Gone gone;
    };
    const Case cases[] = {
        {"pause, switched off", Cut::Pause, Gone::SwitchedOff},
        {"flinch, switched off", Cut::Flinch, Gone::SwitchedOff},
        {"pause, collected", Cut::Pause, Gone::Collected},
        {"flinch, collected", Cut::Flinch, Gone::Collected},
    };
    for (const Case& c : cases) {
        IslandScene w({.islands = 1, .navMesh = true, .deerPool = 1, .walkingDeer = true});
        Island& island = *w.islands[0].island;
        w.StaffAll();
        w.Step();
        island.SingleDeer();
        LivingDeer* deer = island.deers().at(0);
        deer->stoppingTime = {30, 30};  // a pause that does not end by itself in the test
        // A flinch this long cannot run out either. If hiding or collecting the deer left the old
        // state in place, it would still be standing in the checks below.
        deer->onStopTime = 30;
        for (int f = 0; f < 30 * 60; ++f) {
            // A pause can be cut as soon as the deer stops. A flinch needs a deer on its way, with
            // its path planned, so that there is a walk to halt.
            const bool ready = c.cut == Cut::Pause
                                   ? deer->stopped()
                                   : deer->currWayPoint() >= 0 && !deer->agent()->pathPending();
            if (ready) break;
            w.Step();
        }
        if (c.cut == Cut::Flinch) {
            deer->Harvest(1, nullptr);
            ASSERT_TRUE(deer->agent()->isStopped) << c.name;
        } else {
            ASSERT_TRUE(deer->stopped()) << c.name;
        }
        w.Step();
        if (c.gone == Gone::SwitchedOff) {
            island.EnableAI(false);
            w.Step();
            island.EnableAI(true);
        } else {
            // Collected alive and without a collector: it yields nothing, but still goes back to
            // the pool, which is all this case needs.
            deer->Collect(nullptr);
            w.Step();
            island.SingleDeer();
            ASSERT_EQ(island.deers().at(0), deer) << c.name;
        }
        // Checked before any further step, so showing the deer again must itself clear the pause
        // or flinch and drop the old target.
        EXPECT_FALSE(deer->stopped()) << c.name;
        EXPECT_FALSE(deer->agent()->isStopped) << c.name;
        EXPECT_EQ(deer->currWayPoint(), -1) << c.name;
        const int last = deer->lastWayPoint();
        const Vector3 start = deer->transform().position();
        w.Step();
        EXPECT_GE(deer->currWayPoint(), 0) << c.name;
        // A deer that was merely switched off keeps its way points, so its last index still
        // counts. One that was collected has searched for new points, and the old index says
        // nothing about them.
        if (c.gone == Gone::SwitchedOff) {
            EXPECT_NE(deer->currWayPoint(), last) << c.name;
        }
        // It moves off, or (a way point right where it stands) has arrived already.
        bool walked = false;
        for (int f = 0; f < 5 * 60 && !walked; ++f) {
            w.Step();
            walked = Flat(deer->transform().position(), start) > 0.05f || deer->stopped();
        }
        EXPECT_TRUE(walked) << c.name;
    }
}

}  // namespace
