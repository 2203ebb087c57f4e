/*
 * Walks a character through a trigger zone on Bullet physics and counts the enter and exit signals
 * that come out. TriggerZone builds the scene, moves the walker by writing its position and lets
 * the physics step find the overlaps, so a move shows in the counters only after the next step.
 * Build must come first, because it creates the objects and sets the pointers the tests use. The
 * tests then vary who walks, on which team and in which jump state.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/JumpingState.h"
#include "engine/physics/BulletPhysicsWorld.h"
#include "entities/LivingCharacter.h"
#include "entities/LivingPlayer.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/SphereCollider.h"
#include "host/scene/Scene.h"
#include "presentation/Triggerer.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
const Vector3 kOutside{10, 0, 0};
const Vector3 kInside{0, 0, 0};

enum class Kind { Player, Fighter, Plain };

// A Blue trigger zone (a 4-unit box) at the origin and a walker outside it, on Bullet.
struct TriggerZone {
    void Build(Kind kind, TeamType walkerTeam, JumpingState jump = JumpingState::None) {
        scene.SetSystem(Scene::Phase::Physics, &physics);
        scene.MakeCurrent();
        scene.Load([&](Scene& s) {
            GameObject& zone = s.CreateObject("MarketZone");
            auto& box = zone.AddComponent<BoxCollider>();
            box.isTrigger = true;
            box.size = {4, 4, 4};
            trigger = &zone.AddComponent<Triggerer>();
            trigger->onTriggerEnter.AddListener([this] { ++enters; });
            trigger->onTriggerExit.AddListener([this] { ++exits; });

            // A Plain walker gets a collider but no character, and leaves character null.
            GameObject& w = s.CreateObject("walker");
            walker = &w.transform();
            walker->localPosition = kOutside;
            w.AddComponent<SphereCollider>();
            if (kind == Kind::Player) {
                auto& p = w.AddComponent<LivingPlayer>();
                p.team = walkerTeam;
                p._jumpState = jump;
                character = &p;
            } else if (kind == Kind::Fighter) {
                auto& f = w.AddComponent<LivingCharacter>();
                f._type = LivingType::Fighter;
                f.team = walkerTeam;
                f._jumpState = jump;
                character = &f;
            }
        });
        // The first step runs with the walker at x = 10, far beyond the box, which reaches only to
        // x = 2, so the later move to the origin is a real crossing.
        scene.Step(kDt);
    }
    // Walks in, stays a frame, walks out.
    void WalkThrough() {
        walker->localPosition = kInside;
        scene.Step(kDt);
        // A second step inside shows that staying in the zone raises no further enter.
        scene.Step(kDt);
        walker->localPosition = kOutside;
        scene.Step(kDt);
    }

    BulletPhysicsWorld physics;  // outlives the scene
    // Declared after physics, so it is destroyed first and does not outlive the system it was
    // given.
    Scene scene;
    Triggerer* trigger = nullptr;
    Transform* walker = nullptr;
    LivingCharacter* character = nullptr;
    int enters = 0;
    int exits = 0;
};

class TriggererTest : public ::testing::Test, protected TriggerZone {};

TEST_F(TriggererTest, BlueZoneHearsOnlyTheBluePlayerOnFoot) {
    struct Case {
        const char* who;
        Kind kind;
        TeamType team;
        JumpingState jump;
        int signals;
    };
    const Case cases[] = {
        {"Blue player", Kind::Player, TeamType::Blue, JumpingState::None, 1},
        {"Red player", Kind::Player, TeamType::Red, JumpingState::None, 0},
        {"Blue fighter", Kind::Fighter, TeamType::Blue, JumpingState::None, 0},
        {"Blue player about to jump", Kind::Player, TeamType::Blue, JumpingState::TillJump, 0},
        {"Blue player jumping", Kind::Player, TeamType::Blue, JumpingState::Jumping, 0},
        {"Blue player on a ship", Kind::Player, TeamType::Blue, JumpingState::OnShip, 0},
        {"no character at all", Kind::Plain, TeamType::Blue, JumpingState::None, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        // A fresh zone for each case, so no count or overlap carries over; the fixture's own zone
        // stays unbuilt here.
        TriggerZone t;
        t.Build(c.kind, c.team, c.jump);
        t.walker->localPosition = kInside;
        t.scene.Step(kDt);
        EXPECT_EQ(t.enters, c.signals);
        EXPECT_EQ(t.exits, 0);
        t.walker->localPosition = kOutside;
        t.scene.Step(kDt);
        EXPECT_EQ(t.enters, c.signals);
        EXPECT_EQ(t.exits, c.signals);
    }
}

TEST_F(TriggererTest, AfterChangeTeamOnlyThatTeamsPlayerCounts) {
    Build(Kind::Player, TeamType::Red);
    trigger->ChangeTeam(TeamType::Red);
    EXPECT_EQ(trigger->team, TeamType::Red);
    WalkThrough();
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
    // The zone stays Red while the walker turns Blue, so the second walk must leave both counts at
    // 1.
    character->team = TeamType::Blue;
    WalkThrough();
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
}

TEST_F(TriggererTest, LeavingWhileBoardingRaisesNoExit) {
    Build(Kind::Player, TeamType::Blue);
    walker->localPosition = kInside;
    scene.Step(kDt);
    EXPECT_EQ(enters, 1);
    // The state changes after the enter was counted, so this shows that the jump state is checked
    // again on leaving.
    character->_jumpState = JumpingState::Jumping;
    walker->localPosition = kOutside;
    scene.Step(kDt);
    EXPECT_EQ(exits, 0);
}

}  // namespace
