#pragma once

#include <cstdint>
#include <vector>

#include "host/math/Math.h"
#include "host/scene/LayerMask.h"
#include "props/Product.h"

class NavMeshAgent;

// A wandering animal prop (not the herd deer of the islands): on its first frame it finds
// way points on the "Ground" layer around where it stands, then walks from one to another
// at random, resting a while at each. It stands still while it regenerates, without a
// navigation agent, and with fewer than two way points.
class Deer : public Product {
public:
    float pointRadius = 5;       // largest random reach of one search step, units
    float pointDistance = 1.5f;  // way points closer than this (or exactly this) are refused
    float castRadius = 0.3f;     // of the downward sphere cast, units
    int pointCount = 15;         // way points to find
    std::uint32_t _mask = LayerMask::Everything;  // layers the cast hits
    Vector2 stoppingTime{4, 8};  // rest at a way point, seconds, both ends included

    // The search gives up after this many casts per way point asked for.
    static constexpr int kAttemptsPerPoint = 20;

    // Found on the first frame, in the order found (world positions).
    const std::vector<Vector3>& wayPoints() const { return wayPoints_; }
    // Index of the way point walked to; -1 when none.
    int currWayPoint() const { return currWayPoint_; }
    // Index of the way point chosen last; -1 before the first.
    int lastWayPoint() const { return lastWayPoint_; }
    // Resting at a way point.
    bool stopped() const { return stopped_; }

    // "Death", and the agent halts where it is.
    void RegenerationStart() override;
    // "Return", and the agent goes on.
    void RegenerationEnd() override;

protected:
    void Start() override;
    void Update() override;

private:
    void FindWayPoints();
    Routine Rest();

    NavMeshAgent* _agent = nullptr;
    std::vector<Vector3> wayPoints_;
    int currWayPoint_ = -1;
    int lastWayPoint_ = -1;
    bool stopped_ = false;
};
