#include "engine/physics/BulletWorld.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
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

// ---- quick answers for round shapes -----------------------------------------------------
//
// Most trigger pairs are a walker deep inside a zone or well clear of it, where GJK's
// iterations only confirm the obvious. Balls and capsules are a core segment (a point for a
// ball) grown by a radius, and a box is its core grown by its margin, so closed forms give
// the answer there. Near the surface, within kBand of it, the pair still goes to GJK: its
// answer there is the one that counts, whatever rounding either side has.

// Relative width of the band left to GJK (GJK itself works to 1e-4).
constexpr btScalar kBand = 1e-3f;

struct Core {
    btVector3 a, b;   // segment ends in the world; equal for a ball
    btScalar radius;  // the shape's margin
};

std::optional<Core> RoundCore(const btCollisionShape* s, const btTransform& t) {
    if (s->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        return Core{t.getOrigin(), t.getOrigin(), s->getMargin()};
    }
    if (s->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        const auto* c = static_cast<const btCapsuleShape*>(s);
        const btVector3 axis = t.getBasis().getColumn(c->getUpAxis()) * c->getHalfHeight();
        return Core{t.getOrigin() - axis, t.getOrigin() + axis, s->getMargin()};
    }
    return std::nullopt;
}

// Squared distance between segments p0-p1 and q0-q1 (either may be a point).
btScalar SegmentGap2(const btVector3& p0, const btVector3& p1, const btVector3& q0,
                     const btVector3& q1) {
    const btVector3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
    constexpr btScalar kTiny = 1e-12f;
    btScalar s = 0, u = 0;
    if (a <= kTiny && e <= kTiny) return r.length2();
    if (a <= kTiny) {
        u = btClamped(f / e, btScalar(0), btScalar(1));
    } else {
        const btScalar c = d1.dot(r);
        if (e <= kTiny) {
            s = btClamped(-c / a, btScalar(0), btScalar(1));
        } else {
            const btScalar b = d1.dot(d2), denom = a * e - b * b;
            s = denom > kTiny ? btClamped((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0;
            u = (b * s + f) / e;
            if (u < 0) {
                u = 0;
                s = btClamped(-c / a, btScalar(0), btScalar(1));
            } else if (u > 1) {
                u = 1;
                s = btClamped((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    return ((p0 + d1 * s) - (q0 + d2 * u)).length2();
}

enum class Quick { Yes, No, Unsure };

// From the squared gap between the cores and the sum of their margins.
Quick Judge(btScalar gap2, btScalar reach) {
    const btScalar band = kBand * (reach + 1);
    const btScalar inner = reach - band;
    if (inner > 0 && gap2 < inner * inner) return Quick::Yes;
    const btScalar outer = reach + band;
    if (gap2 > outer * outer) return Quick::No;
    return Quick::Unsure;
}

// Squared distance from a point to the box [-h, h] (box space).
btScalar BoxGap2(const btVector3& p, const btVector3& h) {
    btScalar g2 = 0;
    for (int i = 0; i < 3; ++i) {
        const btScalar g = btFabs(p[i]) - h[i];
        if (g > 0) g2 += g * g;
    }
    return g2;
}

Quick RoundAndBox(const Core& round, const btBoxShape& box, const btTransform& t) {
    const btTransform inverse = t.inverse();
    const btVector3 a = inverse * round.a, b = inverse * round.b;
    const btVector3 h = box.getHalfExtentsWithoutMargin();
    const btScalar reach = round.radius + box.getMargin();
    // Along each of the box's axes the segment lies at least this far from the core box.
    btScalar lower = 0;
    for (int i = 0; i < 3; ++i) {
        lower = btMax(lower, -h[i] - btMax(a[i], b[i]));
        lower = btMax(lower, btMin(a[i], b[i]) - h[i]);
    }
    // Any point of the segment bounds the gap from above.
    const btScalar upper2 =
        btMin(btMin(BoxGap2(a, h), BoxGap2(b, h)), BoxGap2((a + b) * btScalar(0.5), h));
    const btScalar band = kBand * (reach + 1);
    if (lower > reach + band) return Quick::No;
    const btScalar inner = reach - band;
    if (inner > 0 && upper2 < inner * inner) return Quick::Yes;
    return Quick::Unsure;
}

Quick QuickTouch(const btCollisionShape* sa, const btTransform& ta, const btCollisionShape* sb,
                 const btTransform& tb) {
    const std::optional<Core> ca = RoundCore(sa, ta);
    const std::optional<Core> cb = RoundCore(sb, tb);
    if (ca && cb) return Judge(SegmentGap2(ca->a, ca->b, cb->a, cb->b), ca->radius + cb->radius);
    if (ca && sb->getShapeType() == BOX_SHAPE_PROXYTYPE)
        return RoundAndBox(*ca, *static_cast<const btBoxShape*>(sb), tb);
    if (cb && sa->getShapeType() == BOX_SHAPE_PROXYTYPE)
        return RoundAndBox(*cb, *static_cast<const btBoxShape*>(sa), ta);
    return Quick::Unsure;
}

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
    if (const Quick q = QuickTouch(sa, ta, sb, tb); q != Quick::Unsure) return q == Quick::Yes;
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
    candidates_.clear();
    Broadphase(probe, filter, candidates_);
    for (BulletBody* b : candidates_)
        if (Touch(probe, b->object())) out.push_back(b);
}

void BulletWorld::Broadphase(btCollisionObject& probe, const Filter& filter,
                             std::vector<BulletBody*>& out) {
    btVector3 lo, hi;
    probe.getCollisionShape()->getAabb(probe.getWorldTransform(), lo, hi);
    Candidates cb;
    cb.filter = &filter;
    cb.self = &probe;
    cb.out = &out;
    broadphase_->aabbTest(lo, hi, cb);
}

void BulletWorld::Nearby(BulletBody& body, const Filter& filter, std::vector<BulletBody*>& out) {
    Broadphase(body.object(), filter, out);
}

bool BulletWorld::Touches(BulletBody& a, BulletBody& b) { return Touch(a.object(), b.object()); }

// aabbTest's own test, leaf by leaf: the probe's box against each leaf's volume.
void BulletWorld::NearbyAmong(BulletBody& body, const Filter& filter,
                              const std::vector<BulletBody*>& among,
                              std::vector<BulletBody*>& out) {
    btVector3 lo, hi;
    body.object().getCollisionShape()->getAabb(body.object().getWorldTransform(), lo, hi);
    const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    for (BulletBody* other : among) {
        if (other == &body || other->world_ != this) continue;
        const auto* proxy = static_cast<const btDbvtProxy*>(other->object().getBroadphaseHandle());
        if (proxy && proxy->leaf && Intersect(proxy->leaf->volume, box) && Accepts(filter, proxy))
            out.push_back(other);
    }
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
