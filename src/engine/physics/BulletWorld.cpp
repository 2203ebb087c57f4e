#include "engine/physics/BulletWorld.h"

#include <cmath>

#include "engine/physics/BulletBody.h"
#include "host/physics/Collider.h"
#include "host/scene/GameObject.h"

namespace {

// Hits closer than this fraction of the cast count as a tie.
constexpr btScalar kTie = 1e-6f;

btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 Ours(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

BulletBody* BodyOf(const btCollisionObject* o) {
    return o ? static_cast<BulletBody*>(o->getUserPointer()) : nullptr;
}

bool Accepts(const BulletWorld::Filter& f, const btBroadphaseProxy* proxy) {
    const BulletBody* b = BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!b) return false;
    const Collider& c = b->collider();
    const GameObject& go = c.gameObject();
    if (&go == f.skipObject) return false;
    if (!f.includeTriggers && c.isTrigger) return false;
    return go.layer >= 0 && go.layer < 32 && (f.layerMask >> go.layer & 1u) != 0;
}

// Bullet's contact test reports closest points, some of them apart by up to its contact
// threshold: only touching or penetrating ones count as an overlap.
struct ContactCollector : btCollisionWorld::ContactResultCallback {
    const BulletWorld::Filter* filter;
    const btCollisionObject* probe;
    std::vector<BulletBody*>* out;
    std::uint64_t stamp;

    bool needsCollision(btBroadphaseProxy* proxy) const override { return Accepts(*filter, proxy); }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        if (cp.getDistance() > 0) return 0;
        const btCollisionObject* other =
            a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject();
        BulletBody* body = BodyOf(other);
        if (body && body->queryStamp != stamp) {
            body->queryStamp = stamp;
            out->push_back(body);
        }
        return 0;
    }
};

// Keeps the nearest hit; Bullet only offers hits nearer than m_closestHitFraction, so that
// is held a tie's width past the best one to hear about equals.
struct NearestHit {
    std::optional<BulletWorld::Hit> best;

    btScalar Offer(const btCollisionObject* o, btScalar fraction, const btVector3& normal) {
        BulletBody* body = BodyOf(o);
        if (body) {
            const bool better =
                !best || fraction < best->fraction - kTie ||
                (fraction <= best->fraction + kTie && body->creation() < best->body->creation());
            if (better) best = BulletWorld::Hit{body, static_cast<float>(fraction), Ours(normal)};
        }
        return best ? std::min<btScalar>(1, best->fraction + kTie) : 1;
    }
};

struct SweepCollector : btCollisionWorld::ConvexResultCallback {
    const BulletWorld::Filter* filter;
    NearestHit nearest;

    bool needsCollision(btBroadphaseProxy* proxy) const override { return Accepts(*filter, proxy); }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool inWorld) override {
        const btVector3 n =
            inWorld ? r.m_hitNormalLocal
                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        m_closestHitFraction = nearest.Offer(r.m_hitCollisionObject, r.m_hitFraction, n);
        return m_closestHitFraction;
    }
};

struct RayCollector : btCollisionWorld::RayResultCallback {
    const BulletWorld::Filter* filter;
    NearestHit nearest;

    bool needsCollision(btBroadphaseProxy* proxy) const override { return Accepts(*filter, proxy); }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool inWorld) override {
        const btVector3 n =
            inWorld ? r.m_hitNormalLocal
                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        m_closestHitFraction = nearest.Offer(r.m_collisionObject, r.m_hitFraction, n);
        return m_closestHitFraction;
    }
};

}  // namespace

BulletWorld::BulletWorld()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      pairs_(std::make_unique<btNullPairCache>()),
      broadphase_(std::make_unique<btDbvtBroadphase>(pairs_.get())),
      world_(std::make_unique<btCollisionWorld>(dispatcher_.get(), broadphase_.get(),
                                                configuration_.get())) {
    // Nobody reads pairs: skip looking for them on every move.
    broadphase_->m_deferedcollide = true;
    probe_.setCollisionShape(&probeShape_);
}

BulletWorld::~BulletWorld() = default;

void BulletWorld::Add(BulletBody& body) {
    if (body.world_) return;
    world_->addCollisionObject(&body.object());
    body.world_ = this;
}

void BulletWorld::Remove(BulletBody& body) {
    if (body.world_ != this) return;
    world_->removeCollisionObject(&body.object());
    body.world_ = nullptr;
}

void BulletWorld::Moved(BulletBody& body) {
    if (body.world_ == this) world_->updateSingleAabb(&body.object());
}

void BulletWorld::Contacts(btCollisionObject& probe, const Filter& filter,
                           std::vector<BulletBody*>& out) {
    ContactCollector cb;
    cb.filter = &filter;
    cb.probe = &probe;
    cb.out = &out;
    cb.stamp = ++queryStamp_;
    world_->contactTest(&probe, cb);
}

void BulletWorld::Overlap(Vector3 centre, float radius, const Filter& filter,
                          std::vector<BulletBody*>& out) {
    probeShape_.setUnscaledRadius(radius);
    probe_.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(centre)));
    Contacts(probe_, filter, out);
}

void BulletWorld::Touching(BulletBody& body, const Filter& filter, std::vector<BulletBody*>& out) {
    Contacts(body.object(), filter, out);
}

std::optional<BulletWorld::Hit> BulletWorld::Cast(Vector3 from, Vector3 to, float radius,
                                                  const Filter& filter) {
    std::optional<Hit> hit;
    if (radius > 0) {
        SweepCollector cb;
        cb.filter = &filter;
        castShape_.setUnscaledRadius(radius);
        world_->convexSweepTest(&castShape_, btTransform(btQuaternion::getIdentity(), Bt(from)),
                                btTransform(btQuaternion::getIdentity(), Bt(to)), cb);
        hit = cb.nearest.best;
    } else {
        RayCollector cb;
        cb.filter = &filter;
        world_->rayTest(Bt(from), Bt(to), cb);
        hit = cb.nearest.best;
    }
    if (!hit) return hit;
    // Bullet's normals face either way depending on the pair: face back along the cast.
    const Vector3 along = to - from;
    Vector3 n = hit->normal;
    const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    n = len > 0 ? n / len
                : -along / std::sqrt(along.x * along.x + along.y * along.y + along.z * along.z);
    if (n.x * along.x + n.y * along.y + n.z * along.z > 0) n = -n;
    hit->normal = n;
    return hit;
}
