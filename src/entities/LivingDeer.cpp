/*
 * Carries a deer from hand-out to collection. SpawnPoolObject resets the walk and casts for way
 * points; Update then picks one and sends the agent there, and on arrival StopMotion holds the
 * deer before Update may choose again. That cycle lives in two fields: currWayPoint_ is 0 or more
 * while walking, and stopped_ holds Update back during a pause. A killing blow switches the agent
 * off, which also idles Update, and Collect later works out the yield and gives the body back.
 */
#include "entities/LivingDeer.h"

#include <algorithm>
#include <sstream>

#include "core/ResourceType.h"
#include "host/nav/NavMeshAgent.h"
#include "host/physics/Collider.h"
#include "host/physics/Physics.h"
#include "host/render/AnimationController.h"
#include "host/scene/GameObject.h"
#include "host/services/Log.h"
#include "host/services/Random.h"
#include "presentation/ObjectPooler.h"
#include "presentation/PalletManger.h"
#include "world/Island.h"

namespace {
const std::string kGroundLayer = "Ground";
const std::string kWalkBool = "Walk";
const std::string kDeathTrigger = "Death";
constexpr float kCastDistance = 150;  // units below the cast origin

std::string Text(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

std::string Text(Vector3 v) {
    std::ostringstream out;
    out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return out.str();
}
}  // namespace

std::string LivingDeer::Where() const {
    return "Deer '" + gameObject().name + "' " +
           (currIsland_ ? "of island '" + currIsland_->gameObject().name + "'" : "on no island");
}

void LivingDeer::OnInstanceCreated() {
    LivingEntity::OnInstanceCreated();
    // Squared once per made body, not per hand-out: 1.5 becomes 2.25, which FindWayPoints compares
    // with squared distances.
    pointDistance *= pointDistance;

    const std::string where = "Deer '" + gameObject().name + "': ";
    if (pointCount < 2)
        Log::Error(where + "`pointCount` is " + std::to_string(pointCount) +
                   "; a deer needs at least 2 way points to walk, so it will stand still");
    if (!(pointRadius >= 0) || !(castRadius >= 0))
        Log::Error(where + "`pointRadius` (" + Text(pointRadius) + ") and `castRadius` (" +
                   Text(castRadius) + ") must be 0 or more");
    if (!(stoppingTime.x >= 0 && stoppingTime.x <= stoppingTime.y))
        Log::Error(where + "`stoppingTime` (" + Text(stoppingTime.x) + ", " + Text(stoppingTime.y) +
                   ") must be a range of seconds, x from 0 up to y");
    if (!(onStopTime >= 0))
        Log::Error(where + "`onStopTime` (" + Text(onStopTime) + ") must be 0 seconds or more");
}

void LivingDeer::SpawnPoolObject() {
    currIsland_ = GetComponentInParent<Island>();
    LivingEntity::SpawnPoolObject();
    // Comes after the base hand-out, which switches the agent on: StartWalkAfresh leaves a
    // disabled agent's isStopped as it is.
    StartWalkAfresh();
    FindWayPoints();
}

void LivingDeer::DestroyPoolObject() {
    LivingEntity::DestroyPoolObject();
    StopAllCoroutines();
    if (currIsland_) currIsland_->RemoveDeer(*this);
}

void LivingDeer::EnableEntity(bool _enable) {
    LivingEntity::EnableEntity(_enable);
    // The base switch stops all coroutines, so a StopMotion or DelayOnStop cut off in its wait
    // never clears stopped_ or isStopped; they are cleared here instead.
    if (_enable) StartWalkAfresh();
}

void LivingDeer::StartWalkAfresh() {
    stopped_ = false;
    currWayPoint_ = -1;
    if (_agent && _agent->enabled() && _agent->isOnNavMesh()) _agent->isStopped = false;
}

void LivingDeer::FindWayPoints() {
    wayPoints_.clear();
    const int ground = LayerMask::NameToLayer(kGroundLayer);
    if (ground < 0)
        Log::Error(Where() + ": no layer is named \"" + kGroundLayer +
                   "\", so it finds no way points");
    const int wanted = ground < 0 ? 0 : pointCount;
    // Six wanted points allow 120 casts. A missing layer or a negative count gives 0, so the loop
    // is skipped; the wide type keeps a large pointCount from overflowing.
    const long long attempts = static_cast<long long>(std::max(wanted, 0)) * kAttemptsPerPoint;
    const Vector3 centre = transform().position();
    for (long long i = 0; i < attempts && static_cast<int>(wayPoints_.size()) < wanted; ++i) {
        const float angle = Random::Range(0.0f, 360.0f);
        // Up as far as out: a cast from r above and r * sqrt(2) to the side.
        const Vector3 direction = Math::AngleAxis(angle, Math::up) * Vector3{1, 1, 1};
        const float r = Random::Range(0.0f, pointRadius);
        const auto hit = Physics::SphereCast(centre + direction * r, castRadius, -Math::up,
                                             kCastDistance, _mask, true);
        // The cast reports a single hit, so something on another layer lying over the ground uses
        // up the attempt.
        if (!hit || !hit->collider || hit->collider->gameObject().layer != ground) continue;
        bool crowded = false;
        // With pointDistance set to 1.5, a point 1 unit from a kept one is dropped (1 <= 2.25),
        // and one 2 units from all of them is kept (4 > 2.25).
        for (const Vector3& p : wayPoints_)
            if (Math::SqrMagnitude(p - hit->point) <= pointDistance) {  // both squared
                crowded = true;
                break;
            }
        if (!crowded) wayPoints_.push_back(hit->point);
    }
    if (wayPoints_.size() < 2 && pointCount >= 2)
        Log::Warning(Where() + " found " + std::to_string(wayPoints_.size()) + " of " +
                     std::to_string(pointCount) + " way points on \"" + kGroundLayer +
                     "\" within " + Text(pointRadius) + " units of " + Text(centre) + " in " +
                     std::to_string(attempts) + " casts; it stands still");
}

void LivingDeer::Update() {
    if (!_agent || !_agent->enabled() || stopped_) return;
    if (currWayPoint_ >= 0) {
        // The remaining distance says nothing about the new destination until its path is worked
        // out.
        if (_agent->pathPending()) return;
        if (_agent->RemainingWithin(_agent->stoppingDistance)) StartCoroutine(StopMotion());
        return;
    }
    // With fewer than two there is no different way point to go to.
    const int n = static_cast<int>(wayPoints_.size());
    if (n < 2) return;
    int next;
    // Draws again until the index differs from the last one. This ends because n is at least 2; a
    // lastWayPoint_ left from an earlier life may lie beyond n and then rules nothing out.
    do {
        next = Random::Range(0, n);
    } while (next == lastWayPoint_);
    currWayPoint_ = lastWayPoint_ = next;
    _agent->SetDestination(wayPoints_[static_cast<std::size_t>(next)]);
    if (_animator) _animator->SetBool(kWalkBool, true);
}

Routine LivingDeer::StopMotion() {
    currWayPoint_ = -1;
    stopped_ = true;
    if (_animator) _animator->SetBool(kWalkBool, false);
    co_await Wait{Random::Range(stoppingTime.x, stoppingTime.y)};
    stopped_ = false;
}

void LivingDeer::OnValueExist() {
    LivingEntity::OnValueExist();
    if (gameObject().activeInHierarchy()) StartCoroutine(DelayOnStop());
}

Routine LivingDeer::DelayOnStop() {
    if (_agent && _agent->enabled()) _agent->isStopped = true;
    co_await Wait{onStopTime};
    // Checked again because the deer may have died during the wait, which switches the agent off.
    if (_agent && _agent->enabled() && _agent->isOnNavMesh()) _agent->isStopped = false;
}

// Leaves destroyed_ alone: Collect returns 0 as soon as that is set, and the meat would be lost.
void LivingDeer::OnValueEnd() {
    if (_animator) _animator->SetTrigger(kDeathTrigger);
    if (_agent) _agent->SetEnabled(false);
    currValue_ = 0;
}

int LivingDeer::Collect(Transform* _target) {
    if (destroyed_) return 0;
    const int amount = IsEmpty() ? fullValue : 0;
    if (team == TeamType::Blue && _pallet) {
        const Transform& from = intersectionPoint ? *intersectionPoint : transform();
        _pallet->SpawnFeedBack(ResourceType::Meat, from.position(), _target, amount, true, true,
                               nullptr, {}, nullptr);
    }
    if (_pooler) {
        _pooler->PoolDestroy(destroyName, *this);
    } else {
        Log::Error(Where() + ": no ObjectPooler to give it back to; it is only hidden");
        // Runs the give-back directly, so the routines still stop and the island still drops the
        // deer.
        DestroyPoolObject();
    }
    return amount;
}
