#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "economy/GlobalStorage.h"
#include "economy/Ship.h"
#include "entities/Bag.h"
#include "entities/HealthBar.h"
#include "entities/LimitlessHarvester.h"
#include "entities/LivingCharacter.h"
#include "entities/LivingDeer.h"
#include "entities/Storage.h"
#include "host/nav/NavMeshAgent.h"
#include "host/render/AnimationController.h"
#include "host/render/Renderer.h"
#include "host/scene/GameObject.h"
#include "presentation/ObjectPooler.h"
#include "support/IslandScene.h"
#include "world/Island.h"

namespace {

int HealthBars(Scene& scene) {
    int n = 0;
    for (const auto& o : scene.objects())
        if (o->GetComponent<HealthBar>() && !o->destroyRequested()) ++n;
    return n;
}

// Whole frames until `seconds` of scene time have passed.
void RunSeconds(IslandScene& w, float seconds) {
    const double end = w.scene.time() + seconds - 1e-6;
    while (w.scene.time() < end) w.Step();
}

std::size_t Idle(const IslandScene& w, const std::string& pool) {
    return w.pooler->poolDictionary().at(pool).size();
}

bool Queued(const IslandScene& w, const std::string& pool, const PoolObject& o) {
    for (const PoolObject* p : w.pooler->poolDictionary().at(pool))
        if (p == &o) return true;
    return false;
}

// A character that can be put into the state boarding leaves it in (off its island,
// walking to a jump point), so that its own take-off and landing on deck run for real.
class Boarder : public LivingCharacter {
public:
    void Board(Vector3 jumpPoint, Vector3 shipPoint, Transform& ship, Callback onDeck) {
        _jumpState = JumpingState::TillJump;
        _jumpPoint = jumpPoint;
        _shipPoint = shipPoint;
        newParent = &ship;
        newParentAlive_ = ship.gameObject().lifeToken();
        _jumpTime = 1;
        _jumpForce = 3;
        onJumpEnd = std::move(onDeck);
        boardingIsland_ = currIsland_;
        if (currIsland_) currIsland_->RemoveTroop(*this);
        currIsland_ = nullptr;
    }
};

IslandSceneOptions WithBoarders(IslandSceneOptions o = {}) {
    o.extraPools.emplace_back("Boarder",
                              CharacterTemplateOf<Boarder>("Boarder", LivingType::Fighter));
    return o;
}

// Two islands, Blue (0) and Red (1), staffed, after their first frame: the ledger is filled,
// the depots and mines are set up.
class LivingCharacterTest : public ::testing::Test {
protected:
    explicit LivingCharacterTest(IslandSceneOptions options = WithBoarders()) : w(options) {
        w.StaffAll();
        w.Step();
    }

    // A Red fighter standing on Blue's island 0.
    LivingCharacter* Intruder(Vector3 local) {
        LivingCharacter* c = w.Spawn("Fighter", 1);
        w.Land(*c, 1, 0, local);
        return c;
    }
    Island& blue() { return *w.islands[0].island; }

    IslandScene w;
};

TEST(LivingCharacterJoinTest, AHandedOutCharacterJoinsItsIslandInItsColours) {
    IslandScene w;
    w.StaffAll();
    struct Case {
        const char* pool;
        int bars;
    };
    for (const Case c : {Case{"Player", 1}, Case{"PlayerFighter", 1}, Case{"Fighter", 0},
                         Case{"Hunter", 0}, Case{"Miner", 0}}) {
        const int before = HealthBars(w.scene);
        LivingCharacter* ch = w.Spawn(c.pool, 1);
        ASSERT_NE(ch, nullptr) << c.pool;
        EXPECT_EQ(ch->currIsland(), w.islands[1].island) << c.pool;
        EXPECT_EQ(ch->team, TeamType::Red) << c.pool;
        EXPECT_EQ(ch->_renderer->material()->name, "PlayerRed") << c.pool;
        EXPECT_EQ(HealthBars(w.scene) - before, c.bars) << c.pool;
    }
    const Island& red = *w.islands[1].island;
    EXPECT_EQ(red.allyCharacters().size(), 2u);
    EXPECT_EQ(red.allyTroops().size(), 1u);
    EXPECT_EQ(red.hunters().size(), 1u);
    EXPECT_EQ(red.miners().size(), 1u);
    EXPECT_TRUE(w.log.entries.empty()) << w.log.entries.front().text;
}

TEST(LivingCharacterJoinTest, OutsideAnyIslandItJoinsNoneAndSaysSo) {
    IslandScene w;
    w.StaffAll();
    auto* c = dynamic_cast<LivingCharacter*>(
        w.pooler->SpawnFromPool("Fighter", {0, 0, 500}, Math::Identity(), nullptr));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->currIsland(), nullptr);
    EXPECT_TRUE(w.log.Contains(LogSink::Level::Warning, "is in no island's lists"));
    for (const auto& parts : w.islands) EXPECT_TRUE(parts.island->allyTroops().empty());
}

TEST(LivingCharacterJoinTest, SwitchingHidesAndShowsWithoutLeavingTheIsland) {
    IslandScene w;
    w.StaffAll();
    LivingCharacter* c = w.Spawn("Fighter", 0);
    c->EnableEntity(false);
    EXPECT_FALSE(c->gameObject().activeSelf());
    EXPECT_FALSE(c->harvesting());
    c->EnableEntity(true);
    EXPECT_TRUE(c->gameObject().activeSelf());
    EXPECT_EQ(w.islands[0].island->allyTroops().size(), 1u);
}

TEST_F(LivingCharacterTest, MadeItHoldsItsReachesSquaredAndItsBag) {
    LivingCharacter* c = w.Spawn("Hunter", 0);
    EXPECT_FLOAT_EQ(c->attackRange, 4);  // configured 2: targets within squared distance 4
    EXPECT_FLOAT_EQ(c->intersectionRange, 9);
    EXPECT_EQ(c->storage(), c->GetComponent<Bag>());
    // Squared once, when made: a second life does not square again.
    c->Harvest(100, nullptr);
    c = w.Spawn("Hunter", 0);
    c = w.Spawn("Hunter", 0);  // the pool's first object again, after its death
    EXPECT_FLOAT_EQ(c->attackRange, 4);
}

TEST_F(LivingCharacterTest, TwoAttacksInOneFrameStartOneBlow) {
    LivingCharacter* guard = w.Spawn("Fighter", 0);
    LivingCharacter* intruder = Intruder({1, 0, 0});
    guard->damage = 3;
    EXPECT_TRUE(guard->Attack(intruder));
    EXPECT_FALSE(guard->canAttack()) << "the cool-down starts at once";
    EXPECT_FALSE(guard->Attack(intruder));
    RunSeconds(w, guard->intersectionDelay - 2 * IslandScene::kDt);
    EXPECT_EQ(intruder->currValue(), 10) << "the blow waits for intersectionDelay";
    RunSeconds(w, 3 * IslandScene::kDt);
    EXPECT_EQ(intruder->currValue(), 7);
    EXPECT_EQ(guard->animator()->setCount("Intersect"), 1);
    RunSeconds(w, 1.0f);
    EXPECT_EQ(intruder->currValue(), 7) << "one blow only";
    EXPECT_FALSE(guard->canAttack());
    RunSeconds(w, 0.4f);  // attackSpeed 1.5 s after the first call
    EXPECT_TRUE(guard->canAttack());
    EXPECT_TRUE(guard->Attack(intruder));
}

TEST_F(LivingCharacterTest, TheBlowLandsOnTheTargetOfTheMomentWithTheDamageOfItsStart) {
    enum class Then { Keep, SwitchToB, Clear };
    struct Case {
        Then then;
        int a, b, callbacks;
    };
    for (const Case c : {Case{Then::Keep, 7, 10, 1}, Case{Then::SwitchToB, 10, 7, 1},
                         Case{Then::Clear, 10, 10, 0}}) {
        LivingCharacter* guard = w.Spawn("Fighter", 0);
        LivingCharacter* a = Intruder({1, 0, 0});
        LivingCharacter* b = Intruder({-1, 0, 0});
        guard->damage = 3;
        int callbacks = 0;
        ASSERT_TRUE(guard->Attack(a, [&] { ++callbacks; }));
        guard->damage = 5;  // the blow keeps the damage it started with
        RunSeconds(w, 0.1f);
        if (c.then == Then::SwitchToB) guard->MultiInterSection(b);  // sets the current target
        if (c.then == Then::Clear) {
            EXPECT_TRUE(guard->EndInterSect());
        }
        RunSeconds(w, 0.15f);
        const int i = static_cast<int>(c.then);
        EXPECT_EQ(a->currValue(), c.a) << i;
        EXPECT_EQ(b->currValue(), c.b) << i;
        EXPECT_EQ(callbacks, c.callbacks) << i;
        // Leave no one behind for the next case (the intruders first: an island left
        // without defenders would pass to them).
        for (LivingCharacter* x : {a, b, guard}) x->Harvest(100, nullptr);
    }
}

// Hands out of `pool` until the pool gives `body` back; none when it does not.
PoolObject* HandOutAgain(IslandScene& w, const std::string& pool, Transform* parent,
                         const PoolObject* body) {
    for (int i = 0; i < 4; ++i)
        if (PoolObject* o =
                w.pooler->SpawnFromPool(pool, parent->position(), Math::Identity(), parent);
            o == body)
            return o;
    return nullptr;
}

// A stroke aimed at one life of a pooled body does nothing to its next one: the target died
// (or was collected) and the pool handed the body out again before the stroke landed.
TEST_F(LivingCharacterTest, AStrokeOnATargetThatWentBackToItsPoolLandsOnNothing) {
    enum class Stroke { Blow, ArrowInFlight, ShotBeforeLaunch };
    for (const Stroke stroke : {Stroke::Blow, Stroke::ArrowInFlight, Stroke::ShotBeforeLaunch}) {
        SCOPED_TRACE(static_cast<int>(stroke));
        LivingCharacter* striker = w.Spawn(stroke == Stroke::Blow ? "Fighter" : "Hunter", 0);
        LivingCharacter* target = Intruder({1, 0, 0});
        ASSERT_TRUE(stroke == Stroke::Blow ? striker->Attack(target) : striker->Shoot(target));
        if (stroke == Stroke::ArrowInFlight) RunSeconds(w, striker->intersectionDelay + 0.05f);
        target->Harvest(100, nullptr);  // killed by somebody else
        ASSERT_EQ(HandOutAgain(w, "Fighter", w.islands[1].island->_fighterParent, target), target);
        ASSERT_EQ(target->team, TeamType::Red);
        RunSeconds(w, striker->intersectionDelay + striker->arrowFlyingTime + 0.1f);
        EXPECT_EQ(target->currValue(), target->fullValue) << "the new life was struck";
        EXPECT_EQ(Idle(w, "Arrow"), 2u);
        for (LivingCharacter* x : {target, striker}) x->Harvest(100, nullptr);
    }
}

TEST_F(LivingCharacterTest, APickUpWhoseDeerWentBackToItsPoolTakesNothingFromItsNextLife) {
    Transform* herd = blue()._deerParent;
    auto* deer = dynamic_cast<LivingDeer*>(
        w.pooler->SpawnFromPool("Deer", {3, 0, 0}, Math::Identity(), herd));
    ASSERT_NE(deer, nullptr);
    deer->Harvest(100, nullptr);
    LivingCharacter* slow = w.Spawn("Hunter", 0);
    LivingCharacter* quick = w.Spawn("Hunter", 0);
    slow->CollectMeat(deer);
    RunSeconds(w, 0.5f);
    quick->CollectMeat(deer);
    deer->Collect(nullptr);  // somebody was quicker still: the deer is back in its pool
    ASSERT_TRUE(deer->destroyed());
    ASSERT_EQ(HandOutAgain(w, "Deer", herd, deer), deer);  // placed again, alive
    RunSeconds(w, LivingCharacter::kCollectTime + 0.1f);
    EXPECT_FALSE(deer->destroyed()) << "an old pick-up took the new deer away";
    EXPECT_EQ(slow->storage()->value(), 0);
    EXPECT_EQ(quick->storage()->value(), 0);
}

TEST_F(LivingCharacterTest, PickStrokesFillTheBagOnceAndGoOnUntilEnded) {
    LivingCharacter* miner = w.Spawn("Miner", 0);
    LimitlessHarvester* mine = w.islands[0].mines[0];
    miner->damage = 10;
    int fulls = 0;
    miner->storage()->onFull.AddListener([&] { ++fulls; });
    const int start = mine->currValue();
    ASSERT_TRUE(miner->MultiInterSection(mine));
    EXPECT_TRUE(miner->harvesting());
    EXPECT_TRUE(miner->canAttack()) << "strokes have no cool-down";
    RunSeconds(w, miner->attackSpeed - 2 * IslandScene::kDt);
    EXPECT_EQ(miner->storage()->value(), 0);
    RunSeconds(w, 3 * IslandScene::kDt);
    EXPECT_EQ(miner->storage()->value(), 5);
    EXPECT_TRUE(miner->storage()->isFull());
    EXPECT_EQ(fulls, 1);
    EXPECT_EQ(mine->currValue(), start - 10);
    RunSeconds(w, miner->attackSpeed);
    EXPECT_EQ(mine->currValue(), start - 20) << "strokes go on into a full bag";
    EXPECT_EQ(miner->storage()->value(), 5);
    EXPECT_EQ(fulls, 1);

    EXPECT_TRUE(miner->EndInterSect());
    EXPECT_FALSE(miner->harvesting());
    EXPECT_EQ(miner->currentTarget(), nullptr);
    EXPECT_EQ(miner->animator()->setCount("EndIntersect"), 1);
    RunSeconds(w, 2 * miner->attackSpeed);
    EXPECT_EQ(mine->currValue(), start - 20) << "the waiting stroke ends without striking";

    EXPECT_FALSE(miner->EndInterSect()) << "no current target";
    EXPECT_EQ(miner->animator()->setCount("EndIntersect"), 1);
}

TEST_F(LivingCharacterTest, PutEmptiesTheBagIntoADepotOnly) {
    LivingCharacter* hunter = w.Spawn("Hunter", 1);
    Storage& depot = *w.islands[1].meatDepot;
    int empties = 0;
    hunter->storage()->onEmpty.AddListener([&] { ++empties; });

    // An empty bag still delivers: a Red depot lays a layer for a delivery of 0.
    EXPECT_TRUE(hunter->Put(&depot));
    EXPECT_EQ(empties, 1);
    EXPECT_EQ(depot.spawnIndex(), 1);
    EXPECT_EQ(depot.currValue(), 0);

    hunter->storage()->Put(4);
    EXPECT_FALSE(hunter->Put(w.islands[1].mines[0])) << "a mine is no depot";
    EXPECT_FALSE(hunter->Put(nullptr));
    EXPECT_EQ(hunter->storage()->value(), 4);
    EXPECT_EQ(empties, 1);

    const int ledgerBefore = w.ledger->resourses[1][0];
    EXPECT_TRUE(hunter->Put(&depot));
    EXPECT_EQ(hunter->storage()->value(), 0);
    EXPECT_EQ(depot.spawnIndex(), 2);
    EXPECT_EQ(depot.currValue() + w.ledger->resourses[1][0] - ledgerBefore, 4)
        << "the whole load reached the depot";
}

TEST_F(LivingCharacterTest, CollectMeatPicksUpADeadDeerOnce) {
    auto* deer = dynamic_cast<LivingDeer*>(
        w.pooler->SpawnFromPool("Deer", {3, 0, 0}, Math::Identity(), blue()._deerParent));
    ASSERT_NE(deer, nullptr);
    deer->Harvest(100, nullptr);  // lies dead, not yet collected
    LivingCharacter* hunter = w.Spawn("Hunter", 0);
    hunter->storage()->maxValue = 20;
    hunter->CollectMeat(deer);
    hunter->CollectMeat(deer);  // under way: ignored
    EXPECT_EQ(hunter->animator()->setCount("Collect"), 1);
    RunSeconds(w, LivingCharacter::kCollectTime - 2 * IslandScene::kDt);
    EXPECT_EQ(hunter->storage()->value(), 0);
    EXPECT_FALSE(deer->destroyed());
    RunSeconds(w, 3 * IslandScene::kDt);
    EXPECT_EQ(hunter->storage()->value(), deer->fullValue);
    EXPECT_TRUE(deer->destroyed()) << "the deer went back to its pool";
    // Done: the next pick-up is no longer ignored.
    hunter->CollectMeat(deer);
    EXPECT_EQ(hunter->animator()->setCount("Collect"), 2);
}

TEST_F(LivingCharacterTest, EatTakesOneMeatWhileThereIsAnyAndAlwaysSetsEating) {
    LivingCharacter* hunter = w.Spawn("Hunter", 1);
    w.ledger->Put(TeamType::Red, ResourceType::Meat, 1 - w.ledger->resourses[1][0]);
    EXPECT_EQ(hunter->Eat(), 1);
    EXPECT_EQ(w.ledger->resourses[1][0], 0);
    EXPECT_TRUE(hunter->animator()->GetBool("Eating"));
    EXPECT_EQ(hunter->Eat(), 0);
    EXPECT_EQ(w.ledger->resourses[1][0], 0);
    EXPECT_EQ(hunter->animator()->setCount("Eating"), 1) << "set once, then left set";
}

TEST_F(LivingCharacterTest, HealRestoresFullHealthAndTellsListeners) {
    LivingCharacter* c = w.Spawn("PlayerFighter", 1);
    c->Harvest(4, nullptr);
    int changes = 0;
    c->onValueChange.AddListener([&] { ++changes; });
    c->Heal();
    EXPECT_EQ(c->currValue(), c->fullValue);
    EXPECT_EQ(changes, 1);
}

TEST_F(LivingCharacterTest, WithoutAnAgentItCannotWalk) {
    LivingCharacter* c = w.Spawn("Fighter", 0);
    ASSERT_EQ(c->agent(), nullptr);
    EXPECT_FALSE(c->DestinationMovement({5, 0, 5}));
}

TEST_F(LivingCharacterTest, DeathOnAnIslandBleedsLeavesTheIslandAndGoesBackInTheSameFrame) {
    LivingCharacter* c = w.Spawn("Fighter", 0);
    int deaths = 0;
    c->onDeath.AddListener([&] { ++deaths; });
    ASSERT_EQ(blue().allyTroops().size(), 1u);
    c->Harvest(100, nullptr);
    EXPECT_TRUE(c->destroyed());
    EXPECT_FALSE(c->gameObject().activeSelf());
    EXPECT_TRUE(Queued(w, "Fighter", *c));
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(c->currIsland(), nullptr);
    EXPECT_TRUE(blue().allyTroops().empty());
    EXPECT_EQ(Idle(w, "BloodBlue"), 0u) << "a Blue splash is out";
    EXPECT_EQ(c->animator()->setCount("Death"), 1);
    // A second death call changes nothing.
    c->OnValueEnd();
    EXPECT_EQ(deaths, 1);
}

TEST_F(LivingCharacterTest, ShootingSendsAnArrowWhoseArrivalLandsTheBlow) {
    LivingCharacter* hunter = w.Spawn("Hunter", 0, {0, 0, 2});
    LimitlessHarvester* mine = w.islands[0].mines[0];
    GameObject& spot = w.scene.CreateObject("Spot", &mine->transform());
    spot.transform().localPosition = {0, 1, 0};
    mine->intersectionPoint = &spot.transform();
    const int start = mine->currValue();

    ASSERT_TRUE(hunter->Shoot(mine));
    EXPECT_FALSE(hunter->Shoot(mine)) << "cooling down";
    RunSeconds(w, hunter->intersectionDelay - 2 * IslandScene::kDt);
    EXPECT_EQ(Idle(w, "Arrow"), 2u) << "no arrow before intersectionDelay";
    RunSeconds(w, 3 * IslandScene::kDt);
    EXPECT_EQ(Idle(w, "Arrow"), 1u);
    EXPECT_EQ(mine->currValue(), start) << "the blow waits for the arrow";
    RunSeconds(w, hunter->arrowFlyingTime);
    EXPECT_EQ(Idle(w, "Arrow"), 2u) << "the arrow landed and went back";
    EXPECT_EQ(mine->currValue(), start - hunter->damage);
    EXPECT_EQ(hunter->storage()->value(), 5) << "a shot at a mine carries its yield";
}

TEST_F(LivingCharacterTest, AShotWhoseTargetIsClearedSendsNoArrow) {
    LivingCharacter* hunter = w.Spawn("Hunter", 0);
    ASSERT_TRUE(hunter->Shoot(w.islands[0].mines[0]));
    EXPECT_TRUE(hunter->EndInterSect());
    RunSeconds(w, 1.0f);
    EXPECT_EQ(Idle(w, "Arrow"), 2u);
}

TEST_F(LivingCharacterTest, ShootingWithoutAShootingPointIsRefusedAndReported) {
    LivingCharacter* hunter = w.Spawn("Hunter", 0);
    hunter->shootingPoint = nullptr;
    EXPECT_FALSE(hunter->Shoot(w.islands[0].mines[0]));
    EXPECT_TRUE(hunter->canAttack());
    EXPECT_TRUE(w.log.Contains(LogSink::Level::Error, "`shootingPoint` is not set"));
}

TEST_F(LivingCharacterTest, ItLeavesTheGroundWithinFiveUnitsOfItsJumpPoint) {
    struct Case {
        float distance;
        bool takesOff;
    };
    for (const Case c : {Case{4.9f, true}, Case{5.0f, true}, Case{5.1f, false}}) {
        auto* b = dynamic_cast<Boarder*>(w.Spawn("Boarder", 0));
        ASSERT_NE(b, nullptr);
        Transform& ship = w.islands[0].ship->transform();
        int onDeck = 0;
        b->Board(b->transform().position() + Vector3{c.distance, 0, 0}, {1, 2, 0}, ship,
                 [&] { ++onDeck; });
        w.Step();
        EXPECT_EQ(b->_jumpState, c.takesOff ? JumpingState::Jumping : JumpingState::TillJump)
            << c.distance;
        EXPECT_EQ(b->transform().parent() == &ship, c.takesOff) << c.distance;
        RunSeconds(w, 1.1f);
        EXPECT_EQ(onDeck, c.takesOff ? 1 : 0) << c.distance;
        if (c.takesOff) {
            EXPECT_EQ(b->_jumpState, JumpingState::OnShip);
            const Vector3 at = b->transform().localPosition;
            EXPECT_NEAR(at.x, 1, 1e-4f);
            EXPECT_NEAR(at.y, 2, 1e-4f);
            EXPECT_FLOAT_EQ(b->animator()->GetFloat("Speed"), 0);
        }
        b->Harvest(100, nullptr);
    }
}

TEST_F(LivingCharacterTest, WhenItsShipIsGoneItWalksOnItsIslandAgain) {
    auto* b = dynamic_cast<Boarder*>(w.Spawn("Boarder", 0));
    GameObject& deck = w.scene.CreateObject("Deck");
    const Vector3 jumpPoint = b->transform().position() + Vector3{10, 0, 0};
    b->Board(jumpPoint, {0, 2, 0}, deck.transform(), {});
    ASSERT_TRUE(blue().allyTroops().empty());
    w.scene.Destroy(deck);
    w.Step();
    b->transform().SetPosition(jumpPoint);
    w.Step(5);
    EXPECT_EQ(b->_jumpState, JumpingState::None);
    EXPECT_EQ(b->currIsland(), &blue());
    EXPECT_EQ(blue().allyTroops(), std::vector<LivingCharacter*>{b});
    EXPECT_EQ(w.log.Count(LogSink::Level::Error), 0);
}

TEST_F(LivingCharacterTest, DeathOnAShipBleedsNothingAndTouchesNoIsland) {
    auto* b = dynamic_cast<Boarder*>(w.Spawn("Boarder", 0));
    Transform& ship = w.islands[0].ship->transform();
    b->Board(b->transform().position(), {0, 2, 0}, ship, {});
    RunSeconds(w, 1.2f);
    ASSERT_EQ(b->_jumpState, JumpingState::OnShip);
    const std::size_t lists = blue().allyCharacters().size() + blue().allyTroops().size() +
                              blue().hunters().size() + blue().miners().size();
    b->Harvest(100, nullptr);
    EXPECT_TRUE(b->destroyed());
    EXPECT_FALSE(b->gameObject().activeSelf()) << "gone in the same frame";
    EXPECT_TRUE(Queued(w, "Boarder", *b));
    EXPECT_NE(b->transform().parent(), &ship) << "not left on a deck that may sink";
    EXPECT_EQ(Idle(w, "BloodBlue"), 1u) << "no blood at sea";
    EXPECT_EQ(blue().allyCharacters().size() + blue().allyTroops().size() +
                  blue().hunters().size() + blue().miners().size(),
              lists);
    // Its next life starts on the ground.
    auto* again = dynamic_cast<Boarder*>(w.Spawn("Boarder", 0));
    auto* other = again == b ? again : dynamic_cast<Boarder*>(w.Spawn("Boarder", 0));
    EXPECT_EQ(other, b);
    EXPECT_EQ(b->_jumpState, JumpingState::None);
    EXPECT_EQ(b->currIsland(), &blue());
}

// Island 0 has a walkers' mesh and the characters carry agents.
class WalkingCharacterTest : public LivingCharacterTest {
protected:
    WalkingCharacterTest()
        : LivingCharacterTest(
              IslandSceneOptions{.islands = 1, .navMesh = true, .walkingCharacters = true}) {}
};

TEST_F(WalkingCharacterTest, ACharacterHandedOutAgainWalks) {
    LivingCharacter* c = w.Spawn("Fighter", 0);
    c->Harvest(100, nullptr);
    EXPECT_FALSE(c->agent()->enabled()) << "death switches the agent off";
    LivingCharacter* again = w.Spawn("Fighter", 0);
    if (again != c) again = w.Spawn("Fighter", 0);
    ASSERT_EQ(again, c);
    EXPECT_TRUE(c->agent()->enabled());
    const Vector3 start = c->transform().position();
    EXPECT_TRUE(c->DestinationMovement(start + Vector3{6, 0, 0}));
    RunSeconds(w, 1.0f);
    EXPECT_GT(c->transform().position().x - start.x, 1.0f);
    EXPECT_GT(c->animator()->GetFloat("Speed"), 0.1f);
    EXPECT_LE(c->animator()->GetFloat("Speed"), 1.0f);
    EXPECT_TRUE(w.log.entries.empty()) << w.log.entries.front().text;
}

TEST_F(WalkingCharacterTest, StandingWithAnAgentSpeedOfZeroTheWalkingSpeedIsZeroNotNaN) {
    // With speed 0 every frame measures 0 / 0; a destination does not move it either.
    for (const bool walk : {false, true}) {
        LivingCharacter* c = w.Spawn("Hunter", 0);
        c->agent()->speed = 0;
        if (walk) c->DestinationMovement(c->transform().position() + Vector3{5, 0, 0});
        for (int i = 0; i < 30; ++i) {
            w.Step();
            const float speed = c->animator()->GetFloat("Speed");
            ASSERT_FALSE(std::isnan(speed)) << walk << " frame " << i;
            // The first frame the agent settles onto the mesh, which moves it a little.
            if (i > 0) {
                ASSERT_EQ(speed, 0.0f) << walk << " frame " << i;
            }
        }
        c->Harvest(100, nullptr);
    }
}

TEST_F(WalkingCharacterTest, TheWalkingSpeedEasesTowardWhatWasMeasured) {
    LivingCharacter* c = w.Spawn("Hunter", 0);
    c->DestinationMovement(c->transform().position() + Vector3{8, 0, 0});
    float previous = 0;
    // The measured fraction is at most 1 and the value eases by dt * 5 of the gap per frame.
    for (int i = 0; i < 10; ++i) {
        w.Step();
        const float speed = c->animator()->GetFloat("Speed");
        EXPECT_GE(speed, previous) << i;
        EXPECT_LE(speed - previous, (1 - previous) * 5 * IslandScene::kDt + 1e-6f) << i;
        previous = speed;
    }
    EXPECT_GT(previous, 0);
}

}  // namespace
