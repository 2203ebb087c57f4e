#pragma once

#include <memory>

#include "core/Callback.h"
#include "core/JumpingState.h"
#include "core/LivingType.h"
#include "entities/LivingEntity.h"
#include "host/math/Math.h"
#include "host/scene/Handle.h"
#include "host/scene/Routine.h"
#include "presentation/PoolHandle.h"

class Bag;
class GlobalStorage;
class Island;
class Renderer;

// A team member that walks the islands: the player, the computer islands' leaders,
// fighters, hunters and miners. Its value is its health. It lists itself on the island it
// is handed out on and leaves it when it dies (or boards a ship).
//
// Its verbs play an animation, wait for the stroke to land and then act on the current
// target (`_harvestable`) as it is at that moment: switching or clearing the target while a
// stroke is on its way moves or cancels the stroke, and so does the target's death or its
// going back to its pool (a body the pool hands out again is not the one aimed at). Hiding
// the character (its pool taking it back, its island switching it off) ends every stroke
// under way.
//
// A character needs an animation controller and a navigation agent; the verbs that cannot
// work without one say so below and do nothing.
class LivingCharacter : public LivingEntity {
public:
    LivingType _type = LivingType::Player;  // set per template
    int damage = 10;                        // of a blow, an arrow and a pick stroke
    float attackSpeed = 1.5f;        // seconds of cool-down after a blow or shot; stroke period
    float intersectionDelay = 0.2f;  // seconds from the start of a blow or shot to its effect
    // Reach of blows, shots and pick strokes, set in units. Holds its square from the moment
    // the character is made: compare squared distances against it.
    float attackRange = 2;
    // Reach for delivering to a depot; squared when made, like attackRange.
    float intersectionRange = 3;
    Transform* shootingPoint = nullptr;  // where arrows start
    float arrowFlyingTime = 1.5f;        // seconds
    Renderer* _renderer = nullptr;       // the body whose material shows the team; optional
    Transform* _headPoint = nullptr;     // anchor of the health bar
    // Boarding state; written by boarding and landing only.
    JumpingState _jumpState = JumpingState::None;

    // The carried load: the Bag on the character's own object, none without one.
    Bag* storage() const { return storage_; }
    // The island in whose lists it stands; none while boarding, on a ship or dead.
    Island* currIsland() const { return currIsland_; }
    // A pick-stroke loop is running.
    bool harvesting() const { return harvesting_; }
    // False while a blow or shot cools down.
    bool canAttack() const { return canAttack_; }
    // The target of its strokes; none when there is none.
    Harvestable* currentTarget() const { return _harvestable.get(); }

    // A melee blow on `target`: "Intersect" now; intersectionDelay seconds later the blow
    // (with the damage of now) lands on the current target, then `callback` runs. Starts the
    // cool-down. False, and nothing else, while cooling down.
    bool Attack(Harvestable* target, Callback callback = {});
    // A ranged blow: intersectionDelay seconds later an arrow from the pool "Arrow" leaves
    // shootingPoint for the current target's interaction spot (fixed at launch); the blow
    // lands when it arrives (Pop). Starts the cool-down. False while cooling down, and
    // without an animation controller or a shootingPoint.
    bool Shoot(Harvestable* target);
    // The arrow arrived: the current target takes the blow and its yield goes into the bag.
    void Pop();
    // Pick strokes on `target`, the first attackSpeed seconds from now and every attackSpeed
    // seconds after, each stroke's yield into the bag, until the target is cleared
    // (EndInterSect). No cool-down. False without an animation controller.
    bool MultiInterSection(Harvestable* target);
    // Ends the pick strokes: "EndIntersect", no target. False when there was no target.
    bool EndInterSect();
    // Picks up what the dead `target` leaves into the bag, 1.3 seconds from now. Ignored
    // while a pick-up is under way.
    void CollectMeat(Harvestable* target);
    // Empties the bag into the depot `target` (which shows it flying from here). False, and
    // the bag untouched, when the target is not a depot.
    bool Put(Harvestable* target);
    // Sets "Eating" and takes 1 meat of the team from the ledger; returns what it got (0, 1).
    int Eat();
    // Full health again; onValueChange.
    void Heal();
    // Walks to `targetPoint`. False without a navigation agent.
    bool DestinationMovement(Vector3 targetPoint);
    // Joins the nearest island among its parents: takes its team and lists itself there
    // (which may hand the island over). Nothing without an island.
    void OverRidedAwake();

    // Boarding, only from JumpingState None: leaves `fromIsland` (now in no island's lists),
    // walks to `jumpPoint` (world) and, within 5 units of it, jumps onto `shipPoint` in
    // `newParent`'s local space (a jump `jumpForce` high taking `jumpingTime` seconds),
    // standing there in OnShip when `onJumpEnd` is called. Ignored in any other state, and
    // (reported) without a navigation agent. Without an animation controller it leaves the
    // island but never takes off (the take-off is checked in the late step).
    void JumpOnShip(Callback onJumpEnd, Vector3 jumpPoint, Vector3 shipPoint, Transform& newParent,
                    float jumpingTime, float jumpForce, Island& fromIsland);
    // Landing, only from OnShip: goes under `newParent` (the island), joins `toIsland` at once
    // (an enemy arriving may start its conquest there and then) and jumps to `jumpPoint`
    // (world); on arrival it walks again, in state None. Ignored in any other state and once
    // dead.
    void JumpFromShip(Vector3 jumpPoint, Transform& newParent, float jumpingTime, float jumpForce,
                      Island& toIsland);
    // Gives up boarding: a character still walking to its jump point, or in the air onto the
    // deck (put back where it left the ground), walks again on the island it was boarding
    // from, listed there (hidden with it when that island is switched off). For a landing
    // ordered, or a ship sunk, before it stood on deck. False, and nothing, in any other
    // state.
    virtual bool ReturnAshore();

    // Made: also finds its bag and the ledger, squares the reaches, subscribes the
    // counters to its death.
    void OnInstanceCreated() override;
    // The entity's hand-out, then joins the island it stands on (OverRidedAwake); leaders
    // get a health bar; the stroke flags are reset.
    void SpawnPoolObject() override;
    // The entity's give-back; the walking speed and any jump under way are forgotten.
    void DestroyPoolObject() override;
    // Death: the entity's death; on an island, blood and leaving its lists; then back to its
    // pool in the same frame.
    void OnValueEnd() override;
    // Resets the stroke flags, then the entity's switch.
    void EnableEntity(bool _enable) override;
    // Takes the team and wears its body material.
    void ChangeTeam(TeamType team) override;

    static constexpr float kCollectTime = 1.3f;       // seconds from CollectMeat to the pick-up
    static constexpr float kTakeOffDistanceSqr = 25;  // leaves the ground within 5 units

protected:
    // After every frame's updates: smooths the walking animation and, while walking to a
    // ship, leaves the ground near the jump point. Nothing without an animation controller.
    void LateUpdate() override;

    // What every cooled-down stroke does first: `target` becomes the current target,
    // "Intersect" is set, `landing` (the stroke's effect, after its delay) and the cool-down
    // start.
    void StartStroke(Harvestable& target, Routine landing);
    // The cool-down: canAttack false at once, true again attackSpeed seconds later.
    Routine CoolDown();
    // The reach as set in the scene, in units (attackRange holds its square).
    float configuredReach() const { return reach_; }

    PoolHandle<Harvestable> _harvestable;  // for the target's life it was set in
    GlobalStorage* _glStorage = nullptr;   // lives as long as the scene
    Island* currIsland_ = nullptr;
    bool canAttack_ = true;
    bool collecting = false;  // a meat pick-up is under way
    bool harvesting_ = false;

    // Boarding data: kept from the boarding order until the character stands on deck.
    float doubleDistance = kTakeOffDistanceSqr;  // squared
    Vector3 _jumpPoint{0, 0, 0};                 // world; where it leaves the ground
    Vector3 _shipPoint{0, 0, 0};                 // its place on deck, in the ship's space
    float _jumpTime = 1;                         // seconds
    float _jumpForce = 3;                        // height of the jump
    Transform* newParent = nullptr;              // the ship's transform
    std::weak_ptr<const void> newParentAlive_;   // the ship can sink
    Callback onJumpEnd;
    Island* boardingIsland_ = nullptr;  // the island it left; lives as long as the level
    Vector3 takeOffPos_{0, 0, 0};       // world; where it left the ground

private:
    Routine Blow(int blowDamage, Callback callback);
    Routine Shot();
    Routine Strokes();
    Routine PickUp(PoolHandle<Harvestable> target);
    // Leaves the ground for the deck of newParent (take-off) and lands there (on deck).
    void JumpOn();
    void JumpToComlete();
    // Stands on the island it jumped to.
    void JumpFromComplete();
    // Puts `amount` into the bag; a yield with no bag to take it is reported.
    void PutIntoBag(int amount, const char* what);
    std::string Where() const;

    Bag* storage_ = nullptr;                        // on the same object
    Vector3 oldPos{0, 0, 0};                        // position at the end of the previous late step
    float m_AnimatorSpeedParameterValueTarget = 0;  // walking-speed fraction, last measured
    float m_AnimatorSpeedParameterValue = 0;        // smoothed, sent as "Speed"
    float reach_ = 2;                               // attackRange before it was squared
    bool subscribedCounts_ = false;
};
