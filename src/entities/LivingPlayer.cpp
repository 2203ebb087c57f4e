/*
 * Turns joystick input into walking or steering, and acts on a nearby target without further
 * input. Movement runs on input, while LateUpdate lets the character's step finish and then, with
 * _jumpState at None, starts a strike, a pick stroke or a hunting blow. Mining and hunting are
 * routines: they wait, look the target up again and pay what they got into the team's ledger.
 * GiveShip, RemoveShip and ReturnAshore keep the _ship handle, the ship's controlled flag and the
 * island pointers in step.
 */
#include "entities/LivingPlayer.h"

#include <limits>
#include <string>

#include "economy/GlobalStorage.h"
#include "economy/Ship.h"
#include "flow/GameManager.h"
#include "flow/Generator.h"
#include "flow/Level.h"
#include "host/nav/NavMeshAgent.h"
#include "host/physics/Collider.h"
#include "host/physics/Physics.h"
#include "host/render/AnimationController.h"
#include "host/scene/GameObject.h"
#include "host/scene/Time.h"
#include "host/services/Log.h"
#include "presentation/Hapticer.h"
#include "world/IslandGenerator.h"

void LivingPlayer::OnInstanceCreated() {
    LivingCharacter::OnInstanceCreated();
    _hapticer = Hapticer::instance();
}

void LivingPlayer::OnStart() {
    // Each link of this chain can be absent; _generator then stays null and the ship methods skip
    // the pointers.
    if (GameManager* gm = GameManager::instance(); gm && gm->_generator)
        if (Level* level = gm->_generator->level()) _generator = level->_generator;
}

bool LivingPlayer::Movement(Vector2 direction) {
    if (!_agent || destroyed_) return false;
    _direction = Vector3{direction.x, 0, direction.y};
    switch (_jumpState) {
        case JumpingState::OnShip:
            // A sunk ship leaves the handle empty: the input is dropped but still counts as
            // handled.
            if (Ship* s = _ship.get()) s->Movement(_direction);
            return true;
        case JumpingState::TillJump:
        case JumpingState::Jumping:
            return true;
        case JumpingState::None:
            break;
    }
    // A relative move, not a destination: the joystick's deflection does not scale it.
    _agent->Move(_direction * _agent->speed * Time::deltaTime());
    // A released stick gives a zero vector, which has no heading to look along, so the last facing
    // is kept.
    if (_direction != Vector3{0, 0, 0}) transform().SetRotation(Math::LookRotation(_direction));
    return true;
}

void LivingPlayer::GiveShip(Ship* ship) {
    if (!ship) {
        Log::Error("LivingPlayer '" + name() + "': GiveShip without a ship; nothing changes");
        return;
    }
    _ship = ship;
    ship->ControlledShip(true);
    if (_generator) _generator->ShowPointers(nullptr);
}

void LivingPlayer::RemoveShip() {
    Ship* ship = _ship.get();
    if (!ship) return;
    ship->ControlledShip(false);
    _ship = nullptr;
    if (_generator) _generator->ShowPointers(currIsland_);
}

bool LivingPlayer::ReturnAshore() {
    // RemoveShip is not called here because it returns early once the ship has sunk, and the
    // island's pointers must come back even then.
    if (!LivingCharacter::ReturnAshore()) return false;
    if (Ship* ship = _ship.get()) ship->ControlledShip(false);
    _ship = nullptr;
    if (_generator) _generator->ShowPointers(currIsland_);
    return true;
}

// ---- acting on what is within reach -------------------------------------------------------

void LivingPlayer::LateUpdate() {
    LivingCharacter::LateUpdate();
    // The base step goes first, so these flags are read as it leaves them.
    if (_jumpState == JumpingState::None && !destroyed_ && !IsEmpty() && canAttack_)
        AutoInteraction();
}

void LivingPlayer::AutoInteraction() {
    // The reach as set in the scene: the query takes a radius, not its square.
    const std::vector<Collider*> hits =
        Physics::OverlapSphere(transform().position(), configuredReach(), _mask, true);
    Harvestable* picked = GetClosesetLiving(hits);
    if (!picked) return;
    switch (picked->gameObject().layer) {
        case kCharacterLayerA:
        case kCharacterLayerB:
            Attack(picked, {});
            break;
        case kMineLayer:
            Mine(picked);
            break;
        case kDeerLayer:
            Hunt(picked);
            break;
        default:
            Attack(picked, [this] { Pulse(kLightPulse); });
            break;
    }
}

Harvestable* LivingPlayer::GetClosesetLiving(const std::vector<Collider*>& hits) const {
    const Vector3 from = transform().position();
    Harvestable* best = nullptr;
    // Squared distances sort in the same order as real ones, so no root is needed for each hit.
    float bestDistance = std::numeric_limits<float>::infinity();  // squared
    for (Collider* hit : hits) {
        Harvestable* h = hit->gameObject().GetComponent<Harvestable>();
        if (!h) continue;
        const int layer = h->gameObject().layer;
        bool candidate;
        if (!h->destroyed() && (layer == kDeerLayer || layer == kMineLayer) && h != this)
            candidate = h->team == team && !h->IsEmpty();
        else
            candidate = h->team != team;
        // A target already marked as targeted is passed over unless it accepts several at once.
        if (!candidate || (!h->multiTargeted && h->isTargeted())) continue;
        const float d = Math::SqrMagnitude(h->transform().position() - from);
        if (d < bestDistance) {
            best = h;
            bestDistance = d;
        }
    }
    return best;
}

void LivingPlayer::Mine(Harvestable* mine) {
    if (!mine) {
        Log::Error("LivingPlayer '" + name() + "': Mine without a mine; nothing is mined");
        return;
    }
    StartStroke(*mine, Mining());
}

Routine LivingPlayer::Mining() {
    co_await Wait{_miningDelay};
    // The target may have gone during the wait, so it is looked up and tested afresh; mineDamage
    // too is read after the wait, so a change made mid-stroke counts.
    Harvestable* mine = _harvestable.get();
    if (!mine || mine->destroyed()) co_return;
    const int gold = mine->Harvest(mineDamage, intersectionPoint);
    if (_glStorage)
        _glStorage->Put(team, ResourceType::Gold, gold);
    else
        Log::Error("LivingPlayer '" + name() + "' mined " + std::to_string(gold) +
                   " gold with no team ledger to take it");
    Pulse(kLightPulse);
}

void LivingPlayer::Hunt(Harvestable* deer) {
    if (!deer) {
        Log::Error("LivingPlayer '" + name() + "': Hunt without a deer; nothing is hunted");
        return;
    }
    // deerDamage is copied into the routine now; raising it mid-stroke affects the next blow,
    // unlike mineDamage.
    StartStroke(*deer, Hunting(deerDamage));
}

Routine LivingPlayer::Hunting(int blowDamage) {
    co_await Wait{intersectionDelay};
    Harvestable* deer = _harvestable.get();
    if (!deer) co_return;
    deer->Harvest(blowDamage, intersectionPoint);
    // A blow that leaves some value earns a light pulse and no meat. Collect has to wait until the
    // deer is empty, because LivingEntity's version gives 0 before that.
    if (!deer->IsEmpty()) {
        Pulse(kLightPulse);
        co_return;
    }
    // The killing blow: no hunter has to come for the meat.
    const int meat = deer->Collect(intersectionPoint);
    if (_glStorage)
        _glStorage->Put(team, ResourceType::Meat, meat);
    else
        Log::Error("LivingPlayer '" + name() + "' hunted " + std::to_string(meat) +
                   " meat with no team ledger to take it");
    Pulse(kMediumPulse);
}

void LivingPlayer::Pulse(int kind) const {
    if (_hapticer) _hapticer->PlaySimple(kind);
}
