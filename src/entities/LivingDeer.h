#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "entities/LivingEntity.h"
#include "host/math/Math.h"
#include "host/scene/LayerMask.h"
#include "host/scene/Routine.h"

class Island;

// One deer of an island's herd, the meat of the game; its value is its health. Placed and
// replaced by its island from the pool "Deer". It wanders among way points found on the
// "Ground" around where it was handed out, pausing at each; a hit it survives makes it
// flinch; the killing blow leaves it lying, empty, until its meat is collected, which sends
// it back to its pool and out of its island's herd.
//
// It walks only with a navigation agent that is switched on (death switches it off, the
// next hand-out on again), and only with at least two way points.
class LivingDeer : public LivingEntity {
public:
    float pointRadius = 5;  // largest random reach of one way-point cast, units
    // Way points lie farther apart than this (units). Holds its square once the deer is made.
    float pointDistance = 1.5f;
    float castRadius = 0.3f;                      // of the downward ground cast, units
    int pointCount = 6;                           // way points wanted; at least 2
    std::uint32_t _mask = LayerMask::Everything;  // layers the ground cast hits
    Vector2 stoppingTime{4, 8};  // a pause at a way point, seconds, both ends included
    float onStopTime = 0.5f;     // how long a hit deer stands still, seconds

    // The search gives up after this many casts per way point wanted, keeping what it
    // found: ground too small or too crowded would otherwise keep it casting for ever.
    static constexpr int kAttemptsPerPoint = 20;

    // World positions, in the order found on the last hand-out.
    const std::vector<Vector3>& wayPoints() const { return wayPoints_; }
    // Index of the way point walked to; -1 while pausing or choosing.
    int currWayPoint() const { return currWayPoint_; }
    // Index of the way point picked last (-1 before the first); kept across lives.
    int lastWayPoint() const { return lastWayPoint_; }
    // Pausing at a way point.
    bool stopped() const { return stopped_; }
    // The nearest island among its parents, found each time it is handed out.
    Island* currIsland() const { return currIsland_; }

    // The entity's set-up; `pointDistance` becomes its square.
    void OnInstanceCreated() override;
    // Finds its island, then the entity's hand-out (agent on), a fresh walk and new way
    // points around where it stands.
    void SpawnPoolObject() override;
    // The entity's give-back, then stops its delayed routines and leaves its island's herd.
    void DestroyPoolObject() override;
    // "React", then a flinch of `onStopTime` while it is shown.
    void OnValueExist() override;
    // The killing blow: "Death", agent off, value 0. Unlike other entities a dead deer is not
    // destroyed and raises no onValueEnd: it lies there, a valid target, until collected.
    void OnValueEnd() override;
    // `fullValue` when dead, else 0. A Blue deer shows the meat flying from its
    // intersectionPoint (its own place when none) to `_target`. Either way the deer goes
    // back to its pool. A deer already back in its pool (collected by someone else first)
    // yields 0 and is left alone.
    int Collect(Transform* _target) override;
    // The entity's switch; shown again, it starts its walk afresh.
    void EnableEntity(bool _enable) override;

protected:
    void Update() override;

private:
    void FindWayPoints();
    // No pause or flinch carries over from an earlier life or a hidden spell.
    void StartWalkAfresh();
    Routine StopMotion();
    Routine DelayOnStop();
    // "Deer 'name' of island 'name'", for the log.
    std::string Where() const;

    std::vector<Vector3> wayPoints_;
    int currWayPoint_ = -1;
    int lastWayPoint_ = -1;
    bool stopped_ = false;
    Island* currIsland_ = nullptr;
};
