#pragma once

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "host/math/Math.h"

class BulletBody;
class GameObject;

// Owns Bullet's collision world (no dynamics): configuration, dispatcher, a bounding-volume
// tree broadphase that keeps no pair list (queries and triggers ask it directly), and the
// probe shapes of the queries. Bodies are added and removed by the caller and must leave
// before it goes.
class BulletWorld {
public:
    BulletWorld();
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    void Add(BulletBody& body);
    void Remove(BulletBody& body);
    // The body's shape or placement changed: its bounds in the tree follow.
    void Moved(BulletBody& body);

    // Which bodies a query sees, read from the colliders at the time of the query.
    struct Filter {
        std::uint32_t layerMask = 0xFFFFFFFFu;
        bool includeTriggers = true;
        const GameObject* skipObject = nullptr;  // its colliders are left out
        bool skipMeshes = false;
    };

    // Bodies whose shapes touch the ball (or the body), each once, in broadphase order.
    void Overlap(Vector3 centre, float radius, const Filter& filter, std::vector<BulletBody*>& out);
    void Touching(BulletBody& body, const Filter& filter, std::vector<BulletBody*>& out);
    // Touching in two halves: the bodies whose bounds meet the body's (broadphase order,
    // each once), and whether two shapes really touch.
    void Nearby(BulletBody& body, const Filter& filter, std::vector<BulletBody*>& out);
    bool Touches(BulletBody& a, BulletBody& b);
    // Those of `among` that Nearby(body) would answer, tested one by one: for a body whose
    // neighbours are known but for a few that moved. Appended to `out` in the order given.
    void NearbyAmong(BulletBody& body, const Filter& filter, const std::vector<BulletBody*>& among,
                     std::vector<BulletBody*>& out);

    struct Hit {
        BulletBody* body = nullptr;
        float fraction = 1;       // of the way from `from` to `to`
        Vector3 normal{0, 1, 0};  // unit, facing back along the cast
    };
    // The first body a ball of `radius` (0 for a ray) touches on its way from `from` to `to`;
    // on a tie the earlier-created collider wins.
    std::optional<Hit> Cast(Vector3 from, Vector3 to, float radius, const Filter& filter);

private:
    void Broadphase(btCollisionObject& probe, const Filter& filter, std::vector<BulletBody*>& out);
    void Near(btCollisionObject& probe, const Filter& filter, std::vector<BulletBody*>& out);
    bool Touch(btCollisionObject& a, btCollisionObject& b);

    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btNullPairCache> pairs_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btCollisionWorld> world_;

    btSphereShape probeShape_{1};
    btCollisionObject probe_;
    btSphereShape castShape_{1};
    std::vector<BulletBody*> candidates_;
};
