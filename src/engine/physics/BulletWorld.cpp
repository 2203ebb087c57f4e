#include "engine/physics/BulletWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>
#include <optional>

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
    if (f.skipMeshes && c.kind() == Collider::Kind::Mesh) return false;
    return go.layer >= 0 && go.layer < 32 && (f.layerMask >> go.layer & 1u) != 0;
}

// Bullet's contact test reports closest points, some of them apart by up to its contact
// threshold: only touching or penetrating ones count.
struct AnyContact : btCollisionWorld::ContactResultCallback {
    bool touching = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() <= 0) touching = true;
        return 0;
    }
};

// Broadphase candidates whose bounds meet the box, through the filter.
struct Candidates : btBroadphaseAabbCallback {
    const BulletWorld::Filter* filter;
    const btCollisionObject* self;
    std::vector<BulletBody*>* out;

    bool process(const btBroadphaseProxy* proxy) override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o != self && Accepts(*filter, proxy)) out->push_back(BodyOf(o));
        return true;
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

// Whether two shapes touch. Convex pairs take GJK on the shapes' cores (a ball's centre, a
// capsule's segment, a box less its margin) and compare the gap with the margins: a yes/no
// answer without the penetration depth that Bullet's contact test works out at some cost.
bool BulletWorld::Touch(btCollisionObject& a, btCollisionObject& b) {
    const btCollisionShape* sa = a.getCollisionShape();
    const btCollisionShape* sb = b.getCollisionShape();
    const btTransform& ta = a.getWorldTransform();
    const btTransform& tb = b.getWorldTransform();
    if (sa->getShapeType() == SPHERE_SHAPE_PROXYTYPE &&
        sb->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        const btScalar reach = static_cast<const btSphereShape*>(sa)->getRadius() +
                               static_cast<const btSphereShape*>(sb)->getRadius();
        return (ta.getOrigin() - tb.getOrigin()).length2() <= reach * reach;
    }
    if (sa->isConvex() && sb->isConvex()) {
        const auto* ca = static_cast<const btConvexShape*>(sa);
        const auto* cb = static_cast<const btConvexShape*>(sb);
        btGjkEpaSolver2::sResults r;
        const btVector3 guess = tb.getOrigin() - ta.getOrigin();
        if (btGjkEpaSolver2::Distance(ca, ta, cb, tb,
                                      guess.fuzzyZero() ? btVector3(0, 1, 0) : guess, r))
            return r.distance <= ca->getMargin() + cb->getMargin();
        if (r.status == btGjkEpaSolver2::sResults::Penetrating) return true;
        // GJK gave up (touching, degenerate): ask the full contact test.
    }
    AnyContact cb;
    world_->contactPairTest(&a, &b, cb);
    return cb.touching;
}

void BulletWorld::Near(btCollisionObject& probe, const Filter& filter,
                       std::vector<BulletBody*>& out) {
    btVector3 lo, hi;
    probe.getCollisionShape()->getAabb(probe.getWorldTransform(), lo, hi);
    candidates_.clear();
    Candidates cb;
    cb.filter = &filter;
    cb.self = &probe;
    cb.out = &candidates_;
    broadphase_->aabbTest(lo, hi, cb);
    for (BulletBody* b : candidates_)
        if (Touch(probe, b->object())) out.push_back(b);
}

void BulletWorld::Overlap(Vector3 centre, float radius, const Filter& filter,
                          std::vector<BulletBody*>& out) {
    probeShape_.setUnscaledRadius(radius);
    probe_.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(centre)));
    Near(probe_, filter, out);
}

void BulletWorld::Touching(BulletBody& body, const Filter& filter, std::vector<BulletBody*>& out) {
    Near(body.object(), filter, out);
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
