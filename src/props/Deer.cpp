/*
 * Walks a deer between ground points found once at the start. Update picks a way point when there
 * is none and sends the agent there, starts Rest on arrival, and picks again after the wait.
 * currWayPoint_, stopped_ and the inherited charged state decide which step applies, and
 * regeneration pauses a walk without forgetting where it was going.
 */
#include "props/Deer.h"

#include <cstdint>
#include <sstream>
#include <string>

#include "host/nav/NavMeshAgent.h"
#include "host/physics/Collider.h"
#include "host/physics/Physics.h"
#include "host/render/AnimationController.h"
#include "host/scene/GameObject.h"
#include "host/services/Log.h"
#include "host/services/Random.h"

namespace {
const std::string kGroundLayer = "Ground";
const std::string kWalkBool = "Walk";
const std::string kDeathTrigger = "Death";
const std::string kReturnTrigger = "Return";
constexpr float kCastDistance = 150;

std::string Number(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}
}  // namespace

void Deer::Start() {
    _agent = GetComponent<NavMeshAgent>();
    FindWayPoints();
    Product::Start();
}

void Deer::FindWayPoints() {
    wayPoints_.clear();
    const int ground = LayerMask::NameToLayer(kGroundLayer);
    if (ground < 0)
        Log::Error("Deer '" + gameObject().name + "': no layer is named \"" + kGroundLayer +
                   "\", so no way point can be found");
    // A deer placed where too little ground lies within reach would search for ever: the
    // casts are bounded, and what was found is kept.
    const std::int64_t attempts =
        ground < 0 || pointCount <= 0 ? 0 : std::int64_t{pointCount} * kAttemptsPerPoint;
    // Squared once so that the crowding test can compare squared distances without a root: 1.5
    // gives 2.25.
    const float minDistanceSqr = pointDistance * pointDistance;
    const Vector3 centre = transform().position();
    for (std::int64_t i = 0; i < attempts && static_cast<int>(wayPoints_.size()) < pointCount;
         ++i) {
        const float angle = Random::Range(0.0f, 360.0f);
        // The turned vector keeps its height of 1 and has a flat length of about 1.41, so range
        // also lifts the origin: a range of 5 starts the cast 5 units up and about 7.07 units out.
        const Vector3 d = Math::AngleAxis(angle, Math::up) * Vector3{1, 1, 1};
        const float range = Random::Range(0.0f, pointRadius);
        const Vector3 origin = centre + d * range;
        const auto hit =
            Physics::SphereCast(origin, castRadius, -Math::up, kCastDistance, _mask, true);
        // A hit on another layer uses up the attempt, even if there is ground beneath it.
        if (!hit || !hit->collider || hit->collider->gameObject().layer != ground) continue;
        bool crowded = false;
        for (const Vector3& p : wayPoints_)
            if (Math::SqrMagnitude(p - hit->point) <= minDistanceSqr) {
                crowded = true;
                break;
            }
        if (!crowded) wayPoints_.push_back(hit->point);
    }
    const std::size_t found = wayPoints_.size();
    const bool tooFew = found < 2;
    if (static_cast<int>(found) < pointCount)
        Log::Warning("Deer '" + gameObject().name + "' found " + std::to_string(found) + " of " +
                     std::to_string(pointCount) + " way points on \"" + kGroundLayer +
                     "\" within " + Number(pointRadius) + " units" +
                     (tooFew ? "; it stands still" : ""));
    else if (tooFew)
        Log::Warning("Deer '" + gameObject().name + "' has " + std::to_string(found) +
                     " way points (pointCount " + std::to_string(pointCount) +
                     "); it stands still");
}

void Deer::Update() {
    if (!charged() || !_agent || stopped_) return;
    if (currWayPoint_ >= 0) {
        // While the path is still being worked out, the remaining distance does not yet describe
        // the new trip.
        if (_agent->pathPending()) return;
        if (_agent->RemainingWithin(_agent->stoppingDistance)) StartCoroutine(Rest());
        return;
    }
    // With one way point there is no other to choose.
    const int n = static_cast<int>(wayPoints_.size());
    if (n < 2) return;
    int next;
    // This ends because n is at least 2 here; with exactly two points the deer alternates between
    // them, and the initial -1 rules out nothing.
    do {
        next = Random::Range(0, n);
    } while (next == lastWayPoint_);
    currWayPoint_ = lastWayPoint_ = next;
    _agent->SetDestination(wayPoints_[static_cast<std::size_t>(next)]);
    if (_animator) _animator->SetBool(kWalkBool, true);
}

Routine Deer::Rest() {
    // Cleared so that Update picks a new point after the rest; lastWayPoint_ stays, to keep that
    // pick different.
    currWayPoint_ = -1;
    stopped_ = true;
    if (_animator) _animator->SetBool(kWalkBool, false);
    co_await Wait{Random::Range(stoppingTime.x, stoppingTime.y)};
    stopped_ = false;
}

void Deer::RegenerationStart() {
    if (_animator) _animator->SetTrigger(kDeathTrigger);
    // currWayPoint_ is kept, so a walk cut short goes on to the same point afterwards.
    if (_agent) _agent->isStopped = true;
}

void Deer::RegenerationEnd() {
    if (_animator) _animator->SetTrigger(kReturnTrigger);
    if (_agent) _agent->isStopped = false;
}
