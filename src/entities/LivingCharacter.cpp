/*
 * Drives a pooled character through its life: it joins its parent's island on hand-out, strikes,
 * mines and carries, boards and leaves ships, and returns to its pool on death. The attacking and
 * mining verbs store the target in `_harvestable` and leave the effect to a routine or arrow,
 * which looks the target up again when its wait is over. Boarding runs through `_jumpState`:
 * JumpOnShip starts the walk, LateUpdate watches for the jump point, JumpOn takes off and
 * JumpToComlete settles it on deck. JumpFromShip lands it, and ReturnAshore undoes an unfinished
 * boarding.
 */
#include "entities/LivingCharacter.h"

#include <cmath>
#include <string>

#include "economy/GlobalStorage.h"
#include "entities/Arrow.h"
#include "entities/Bag.h"
#include "entities/Storage.h"
#include "flow/DisplayParent.h"
#include "flow/GameManager.h"
#include "flow/UIManager.h"
#include "host/nav/NavMeshAgent.h"
#include "host/render/AnimationController.h"
#include "host/render/Renderer.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/scene/Time.h"
#include "host/services/Log.h"
#include "host/tween/Tweens.h"
#include "presentation/ObjectPooler.h"
#include "presentation/PalletManger.h"
#include "world/Island.h"

namespace {
const std::string kSpeed = "Speed";
const std::string kIntersect = "Intersect";
const std::string kEndIntersect = "EndIntersect";
const std::string kCollect = "Collect";
const std::string kEating = "Eating";
const std::string kArrowPool = "Arrow";
// Multiplied by the frame time: a frame of 0.02 s closes a tenth of the gap, one of 0.2 s or
// longer closes all of it.
constexpr float kSpeedSmoothing = 5;  // per second, toward the measured walking speed
}  // namespace

std::string LivingCharacter::Where() const { return "LivingCharacter '" + name() + "'"; }

// ---- pool lifecycle -----------------------------------------------------------------------

void LivingCharacter::OnInstanceCreated() {
    LivingEntity::OnInstanceCreated();
    storage_ = GetComponent<Bag>();
    if (GameManager* gm = GameManager::instance(); gm && gm->_ui) {
        _glStorage = gm->_ui->_globalStorage;
        // Every death changes the team counts; the counters outlive every character.
        if (DisplayParent* display = gm->_ui->_display; display && !subscribedCounts_) {
            onDeath.AddListener(display->lifeToken(), [display] { display->RecalculateCounts(); });
            subscribedCounts_ = true;
        }
    }
    oldPos = transform().position();
    // The joystick and the AI's turning action face these kinds; workers face where they walk.
    if (_agent && (_type == LivingType::Player || _type == LivingType::PlayerFighter ||
                   _type == LivingType::Fighter))
        _agent->updateRotation = false;
    doubleDistance = kTakeOffDistanceSqr;
    // The plain range is copied before squaring: a range of 3 leaves `reach_` at 3 and
    // `attackRange` at 9. The squaring is done in place, so this must run once per instance; a
    // second run would make it 81.
    reach_ = attackRange;
    attackRange *= attackRange;
    intersectionRange *= intersectionRange;
}

void LivingCharacter::SpawnPoolObject() {
    LivingEntity::SpawnPoolObject();
    // A character that died while boarding or aboard starts its next life on the ground.
    _jumpState = JumpingState::None;
    boardingIsland_ = nullptr;
    _harvestable = nullptr;
    // Settles the island and the team before the health bar is made, because the bar takes its
    // colour from the character's team.
    OverRidedAwake();
    if ((_type == LivingType::Player || _type == LivingType::PlayerFighter) && _pallet)
        _pallet->SpawnHealthBar(*this, _headPoint);
    // Routines cut short by the give-back leave these set.
    canAttack_ = true;
    collecting = false;
    harvesting_ = false;
    oldPos = transform().position();
}

void LivingCharacter::DestroyPoolObject() {
    LivingEntity::DestroyPoolObject();
    // Without this the next life would start its walking animation from the speed this one ended
    // with.
    m_AnimatorSpeedParameterValueTarget = 0;
    m_AnimatorSpeedParameterValue = 0;
    // A jump ends with the life: it would carry the pooled body on, into its next life.
    // Boarding and landing are the only tweens on a character.
    Tweens::Kill(transform());
}

// Clears the action flags as well as switching, so that a cooldown or pick-up cut short by the
// switch cannot block the next action.
void LivingCharacter::EnableEntity(bool _enable) {
    canAttack_ = true;
    collecting = false;
    harvesting_ = false;
    LivingEntity::EnableEntity(_enable);
}

void LivingCharacter::OverRidedAwake() {
    // The island is found through the parents, so the character must already be placed under it
    // when it is handed out.
    currIsland_ = GetComponentInParent<Island>();
    if (!currIsland_) {
        Log::Warning(
            "LivingCharacter '" + name() +
            "' was handed out outside any island: it keeps its team and is in no island's lists");
        return;
    }
    ChangeTeam(currIsland_->team);
    currIsland_->AddTroop(*this);
}

void LivingCharacter::ChangeTeam(TeamType newTeam) {
    // Set before the early returns: the team changes even when there is no renderer or palette to
    // show it with.
    team = newTeam;
    if (!_renderer) return;
    if (!_pallet) _pallet = FindPallet();
    if (_pallet &&
        _pallet->Has(_pallet->playerMats, newTeam, "playerMats (LivingCharacter.ChangeTeam)"))
        _renderer->SetMaterial(_pallet->playerMats[static_cast<std::size_t>(newTeam)]);
}

void LivingCharacter::OnValueEnd() {
    // Read before the base call, because a living entity counts as destroyed from its death on;
    // read afterwards, a first death would look like a second.
    const bool wasDead = destroyed_;
    LivingEntity::OnValueEnd();
    if (wasDead) return;  // a second death would give it back twice
    // Boarding and aboard it is in no island's lists, and there is no ground to bleed on.
    if (Island* island = currIsland_) {
        if (_pallet) _pallet->SpawnBlood(transform().position(), team);
        // Cleared before RemoveTroop, so whatever the removal sets off already finds the character
        // without an island.
        currIsland_ = nullptr;
        island->RemoveTroop(*this);
    }
    if (_pooler) {
        _pooler->PoolDestroy(destroyName, *this);
        return;
    }
    Log::Error(Where() + " died with no ObjectPooler to go back to; it is only hidden");
    DestroyPoolObject();
}

// ---- verbs --------------------------------------------------------------------------------

Routine LivingCharacter::CoolDown() {
    // Counts from the start of the stroke, not from its landing. If the routine is cut short the
    // flag stays false until SpawnPoolObject or EnableEntity sets it again.
    canAttack_ = false;
    co_await Wait{attackSpeed};
    canAttack_ = true;
}

// Starts the landing and the cooldown side by side: with a delay of 0.3 s and an attack speed of 1
// s, the blow lands at 0.3 and the next stroke may start at 1. The landing reads `_harvestable`
// only after its delay, so EndInterSect before then calls the blow off.
void LivingCharacter::StartStroke(Harvestable& target, Routine landing) {
    _harvestable = &target;
    if (_animator) _animator->SetTrigger(kIntersect);
    StartCoroutine(std::move(landing));
    StartCoroutine(CoolDown());
}

bool LivingCharacter::Attack(Harvestable* target, Callback callback) {
    // Tested before the target, so calls during the cooldown are turned down quietly. True means
    // that a stroke has started, not that it has landed.
    if (!canAttack_) return false;
    if (!target) {
        Log::Error(Where() + ": Attack without a target; nothing is struck");
        return false;
    }
    StartStroke(*target, Blow(damage, std::move(callback)));
    return true;
}

// Both parameters are taken by value because they must outlive the call that started the routine.
// The damage is fixed at the start of the stroke, and the callback runs only if there was still a
// target to hit.
Routine LivingCharacter::Blow(int blowDamage, Callback callback) {
    co_await Wait{intersectionDelay};
    Harvestable* target = _harvestable.get();
    if (!target) co_return;
    target->Harvest(blowDamage, intersectionPoint);
    callback();
}

bool LivingCharacter::Shoot(Harvestable* target) {
    // Unlike Attack, shooting needs an animation controller and is refused without one.
    if (!_animator || !canAttack_) return false;
    if (!target) {
        Log::Error(Where() + ": Shoot without a target; nothing is shot");
        return false;
    }
    if (!shootingPoint) {
        Log::Error(Where() + " cannot shoot: its `shootingPoint` is not set");
        return false;
    }
    StartStroke(*target, Shot());
    return true;
}

Routine LivingCharacter::Shot() {
    co_await Wait{intersectionDelay};
    Harvestable* target = _harvestable.get();
    if (!target) {
        co_await NextFrame{};
        co_return;
    }
    if (!_pooler) {
        Log::Error(Where() + " cannot shoot: there is no ObjectPooler for \"" + kArrowPool + "\"");
        co_return;
    }
    // The aim is read once, at release: a target that walks on does not bend the arrow's path.
    Vector3 aim = target->transform().position();
    if (target->intersectionPoint)
        aim = target->intersectionPoint->position();
    else
        Log::Warning(Where() + " shoots at '" + target->name() +
                     "', which has no `intersectionPoint`: the arrow aims at its origin");
    PoolObject* spawned = _pooler->SpawnFromPool(kArrowPool, shootingPoint->position(),
                                                 Math::Identity(), &_pooler->transform());
    if (!spawned) co_return;  // the pooler said why
    auto* arrow = dynamic_cast<Arrow*>(spawned);
    if (!arrow) {
        Log::Error(Where() + ": the pool \"" + kArrowPool + "\" handed out '" + spawned->name() +
                   "', which is not an Arrow; it goes back and nothing is shot");
        _pooler->PoolDestroy(kArrowPool, *spawned);
        co_return;
    }
    // An arrow of an archer's earlier life lands on nothing of its next one.
    arrow->Populate(arrowFlyingTime, aim, [self = PoolHandle<LivingCharacter>(this)] {
        if (LivingCharacter* archer = self.get()) archer->Pop();
    });
}

void LivingCharacter::Pop() {
    // The target is looked up on landing, and the damage is the archer's at that moment. If
    // EndInterSect cleared the target during the flight, nothing is harvested.
    Harvestable* target = _harvestable.get();
    if (!target) return;
    PutIntoBag(target->Harvest(damage, intersectionPoint), "an arrow's yield");
}

bool LivingCharacter::MultiInterSection(Harvestable* target) {
    if (!_animator) return false;
    if (!target) {
        Log::Error(Where() + ": MultiInterSection without a target; nothing is mined");
        return false;
    }
    _harvestable = target;
    harvesting_ = true;
    _animator->SetTrigger(kIntersect);
    StartCoroutine(Strokes());
    return true;
}

Routine LivingCharacter::Strokes() {
    while (true) {
        // Waiting first means the first yield comes one full interval after the start: at an
        // attack speed of 2 s, strokes fall at 2, 4 and 6. The target is checked after each wait,
        // so the loop ends at the first stroke that finds none.
        co_await Wait{attackSpeed};
        Harvestable* target = _harvestable.get();
        if (!target) co_return;
        PutIntoBag(target->Harvest(damage, intersectionPoint), "a pick stroke's yield");
    }
}

bool LivingCharacter::EndInterSect() {
    if (!_harvestable) return false;
    harvesting_ = false;
    if (_animator) _animator->SetTrigger(kEndIntersect);
    // Dropping the target is what stops the pending work: Blow, Shot, Strokes and Pop each give up
    // when they find none.
    _harvestable = nullptr;
    return true;
}

void LivingCharacter::CollectMeat(Harvestable* target) {
    if (collecting) return;
    if (!target) {
        Log::Error(Where() + ": CollectMeat without a target; nothing is picked up");
        return;
    }
    if (_animator) _animator->SetTrigger(kCollect);
    // PickUp gets its own handle instead of using `_harvestable`, so choosing another target
    // during the wait does not change what is picked up.
    StartCoroutine(PickUp(PoolHandle<Harvestable>(target)));
    collecting = true;
}

Routine LivingCharacter::PickUp(PoolHandle<Harvestable> target) {
    co_await Wait{kCollectTime};
    // A target that is gone (back in its pool, maybe out again as another deer) leaves
    // `collecting` set until the next hand-out or switch.
    Harvestable* meat = target.get();
    if (!meat) co_return;
    PutIntoBag(meat->Collect(intersectionPoint), "collected meat");
    collecting = false;
}

bool LivingCharacter::Put(Harvestable* target) {
    // The cast gives null for a missing target as well as for one that is not a depot, so both
    // return false and the bag keeps its load.
    auto* depot = dynamic_cast<Storage*>(target);
    if (!depot) return false;
    if (!storage_) {
        Log::Error(Where() + " has no Bag to empty into depot '" + depot->name() + "'");
        return false;
    }
    // Take empties the bag and its result goes straight to the depot. An empty bag still counts as
    // a delivery, of 0, and returns true.
    depot->Populate(storage_->Take(), intersectionPoint);
    return true;
}

int LivingCharacter::Eat() {
    if (_animator && !_animator->GetBool(kEating)) _animator->SetBool(kEating, true);
    if (!_glStorage) {
        Log::Error(Where() + " cannot eat: there is no team ledger");
        return 0;
    }
    return _glStorage->Take(team, ResourceType::Meat, 1);
}

void LivingCharacter::Heal() {
    currValue_ = fullValue;
    // The value was set without a harvest, so the signal has to be raised here for listeners to
    // hear of it.
    onValueChange();
}

bool LivingCharacter::DestinationMovement(Vector3 targetPoint) {
    if (!_agent) return false;
    _agent->SetDestination(targetPoint);
    return true;
}

void LivingCharacter::PutIntoBag(int amount, const char* what) {
    if (storage_) {
        // The bag drops what does not fit: holding 4 of 5, a yield of 3 leaves 5. Without a bag a
        // yield of 0 is no loss and is not logged.
        storage_->Put(amount);
        return;
    }
    if (amount != 0)
        Log::Error(Where() + " has no Bag: " + what + " of " + std::to_string(amount) + " is lost");
}

// ---- boarding and landing -----------------------------------------------------------------

void LivingCharacter::JumpOnShip(Callback jumpEnd, Vector3 jumpPoint, Vector3 shipPoint,
                                 Transform& parent, float jumpingTime, float jumpForce,
                                 Island& fromIsland) {
    if (_jumpState != JumpingState::None) return;
    if (!_agent) {
        Log::Error(Where() + " cannot board: it has no NavMeshAgent to walk to its jump point");
        return;
    }
    if (!_animator)
        Log::Warning(Where() +
                     " has no animation controller: it walks to its jump point but never "
                     "leaves the ground");
    _agent->SetEnabled(true);
    _agent->updateRotation = true;
    _agent->isStopped = false;
    _jumpState = JumpingState::TillJump;
    // Time, force and points are kept because the take-off comes frames later, in JumpOn, once the
    // walk has reached the jump point.
    _jumpTime = jumpingTime;
    _jumpForce = jumpForce;
    newParent = &parent;
    // The raw pointer cannot tell whether the ship still exists at take-off; this token can.
    newParentAlive_ = parent.gameObject().lifeToken();
    onJumpEnd = std::move(jumpEnd);
    _jumpPoint = jumpPoint;
    _shipPoint = shipPoint;
    // Remembered because the character leaves the island's lists now, while still walking, and
    // ReturnAshore must know where to put it back.
    boardingIsland_ = &fromIsland;
    fromIsland.RemoveTroop(*this);
    currIsland_ = nullptr;
    _agent->SetDestination(_jumpPoint);
}

void LivingCharacter::JumpFromShip(Vector3 jumpPoint, Transform& parent, float jumpingTime,
                                   float jumpForce, Island& toIsland) {
    // A crew member that died aboard is in its pool, still marked as aboard.
    if (_jumpState != JumpingState::OnShip || destroyed_) return;
    if (_animator) _animator->SetFloat(kSpeed, 0);
    if (_agent) _agent->SetEnabled(false);
    _jumpState = JumpingState::Jumping;
    transform().SetParent(&parent, true);
    // It joins the island at take-off, not at touchdown. A set `currIsland_` is also how
    // ReturnAshore tells this jump from a boarding one.
    toIsland.AddTroop(*this);
    currIsland_ = &toIsland;
    Tweens::Jump(transform(), jumpPoint, jumpForce, 1, jumpingTime)
        .SetEase(Ease::Linear)
        .OnComplete([this] { JumpFromComplete(); });
}

void LivingCharacter::JumpFromComplete() {
    if (destroyed_ || _jumpState != JumpingState::Jumping) return;
    if (_agent) _agent->SetEnabled(true);
    if (_animator) _animator->SetFloat(kSpeed, 0);
    // Walking starts from standing: neither the jump nor the walk before boarding is eased in.
    m_AnimatorSpeedParameterValueTarget = 0;
    m_AnimatorSpeedParameterValue = 0;
    oldPos = transform().position();
    // The joystick and the guards' turning face it from now on.
    if (_agent) _agent->updateRotation = false;
    // From here LateUpdate measures walking again and the character may board another ship.
    _jumpState = JumpingState::None;
}

// ---- late step and take-off ---------------------------------------------------------------

void LivingCharacter::LateUpdate() {
    // The take-off check sits below, so without a controller a boarding character never leaves the
    // ground.
    if (!_animator) return;
    if (_jumpState == JumpingState::None || _jumpState == JumpingState::TillJump) {
        const Vector3 position = transform().position();
        const float dt = Time::deltaTime();
        float measured = 0;
        // The share of a full step covered this frame: at agent speed 4 and 0.02 s a full step is
        // 0.08, so moving 0.04 measures 0.5. From rest the smoothing then shows 0.05. With the
        // agent off the measure is 0 and the shown speed eases down.
        if (_agent && _agent->enabled())
            measured = Math::Clamp01(Math::Magnitude(position - oldPos) / (_agent->speed * dt));
        m_AnimatorSpeedParameterValueTarget = measured;
        const float factor = Math::Clamp01(dt * kSpeedSmoothing);
        // A zero agent speed or frame time measures 0 / 0: its NaN is caught below.
        float smoothed =
            m_AnimatorSpeedParameterValue + (measured - m_AnimatorSpeedParameterValue) * factor;
        // A stored NaN would spread to later frames, as each smoothed value builds on the one
        // before.
        if (std::isnan(smoothed)) smoothed = 0;
        m_AnimatorSpeedParameterValue = smoothed;
        _animator->SetFloat(kSpeed, smoothed);
        if (_jumpState == JumpingState::TillJump &&
            Math::SqrMagnitude(position - _jumpPoint) <= doubleDistance)
            JumpOn();
    }
    // Also updated while jumping and aboard, so the next measured step covers one frame and not
    // the whole trip.
    oldPos = transform().position();
}

void LivingCharacter::JumpOn() {
    if (!newParent || newParentAlive_.expired()) {
        // The ship sank under it: there is nothing to jump onto.
        ReturnAshore();
        return;
    }
    // Taken before the ship becomes the parent, as the spot on land to which ReturnAshore puts a
    // character back from mid-air.
    takeOffPos_ = transform().position();
    if (_agent) _agent->SetEnabled(false);
    if (_animator) _animator->SetFloat(kSpeed, 0);
    _jumpState = JumpingState::Jumping;
    transform().SetParent(newParent, true);
    // The target is in the ship's own space, so the landing spot moves along with a ship under
    // way.
    Tweens::LocalJump(transform(), _shipPoint, _jumpForce, 1, _jumpTime)
        .SetEase(Ease::Linear)
        .OnComplete([this] { JumpToComlete(); });
    Tweens::LocalRotate(transform(), Vector3{0, 0, 0}, _jumpTime);
}

void LivingCharacter::JumpToComlete() {
    // A character that died in the air does not land on deck in its pool.
    if (destroyed_ || _jumpState != JumpingState::Jumping) return;
    if (_animator) _animator->SetFloat(kSpeed, 0);
    if (_agent) _agent->SetEnabled(false);
    // Set before the callback, because JumpFromShip accepts only a character that is already
    // OnShip.
    _jumpState = JumpingState::OnShip;
    onJumpEnd();
}

// Gives up a boarding, on foot or in the air, and returns whether there was one to give up. A
// character that is idle, on deck, landing or dead is left as it is.
bool LivingCharacter::ReturnAshore() {
    const bool walking = _jumpState == JumpingState::TillJump;
    // Jumping with an island is a landing; on deck it is the ship's to land or drown.
    const bool inTheAir = _jumpState == JumpingState::Jumping && !currIsland_;
    if ((!walking && !inTheAir) || destroyed_) return false;
    Island* island = boardingIsland_;
    if (!island) island = GetComponentInParent<Island>();
    if (inTheAir) {
        // Stopped before the move below; a running jump would pull the character off the shore
        // again and later settle it on deck.
        Tweens::Kill(transform());
        transform().SetParent(island ? &island->transform() : nullptr, true);
        transform().SetPosition(takeOffPos_);
        if (_agent) {
            _agent->SetEnabled(true);
            _agent->Warp(takeOffPos_);
        }
    }
    _jumpState = JumpingState::None;
    if (_agent) {
        // Drops the walk to the jump point, which would otherwise go on after boarding was given
        // up.
        _agent->ResetPath();
        // As when it was made: the joystick and the guards' turning face these kinds again.
        _agent->updateRotation =
            !(_type == LivingType::Player || _type == LivingType::PlayerFighter ||
              _type == LivingType::Fighter);
    }
    if (_animator) _animator->SetFloat(kSpeed, 0);
    m_AnimatorSpeedParameterValueTarget = 0;
    m_AnimatorSpeedParameterValue = 0;
    oldPos = transform().position();
    newParent = nullptr;
    // The arrival never happened, so its callback is dropped uncalled.
    onJumpEnd = {};
    if (!island) {
        Log::Error(Where() +
                   " gave up boarding with no island to go back to: it is in no "
                   "island's lists");
        // Still true without an island, because the boarding itself has been undone.
        return true;
    }
    currIsland_ = island;
    island->AddTroop(*this);
    // The island may have been switched off while the character was away from its lists, so it
    // takes on that state on its return.
    if (!island->islandEnabled()) EnableEntity(false);
    return true;
}
