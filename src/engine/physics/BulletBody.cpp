/*
 * Keeps one Bullet collision object in step with a collider and its object's transform. Sync is
 * the way in: it validates the layer, pose and scale, has the shape rebuilt only when the shape
 * key differs from the last one, then places the object. Failures come back as text rather than
 * exceptions, and a refused shape's text is kept so that the same key is not tried again. For
 * meshes the copied triangles and their tree outlast a rebuild, and a light scaled shape is put
 * around them.
 */
#include "engine/physics/BulletBody.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/physics/BulletWorld.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/MeshCollider.h"
#include "host/physics/SphereCollider.h"
#include "host/scene/GameObject.h"

namespace {

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string Text(Vector3 v) {
    std::ostringstream out;
    out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return out.str();
}

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

// Bullet rounds box edges by the margin; keep it small against thin boxes.
constexpr btScalar kBoxMargin = 0.04f;

}  // namespace

BulletBody::BulletBody(Collider& collider)
    : collider_(&collider), creation_(collider.creationIndex()) {
    // Leads from the Bullet object back to its body; the address holds because bodies cannot be
    // copied.
    object_.setUserPointer(this);
}

BulletBody::~BulletBody() {
    // The world must let go while object_ and its shape still exist; the members are destroyed
    // after this.
    if (world_) world_->Remove(*this);
}

// Fields the kind does not use stay zero, so they never make two keys differ.
BulletBody::ShapeKey BulletBody::KeyNow(Vector3 scale) const {
    ShapeKey k;
    k.scale = scale;
    k.trigger = collider_->isTrigger;
    switch (collider_->kind()) {
        case Collider::Kind::Sphere:
            k.fields.x = static_cast<const SphereCollider*>(collider_)->radius;
            break;
        case Collider::Kind::Box: {
            const Vector3 s = static_cast<const BoxCollider*>(collider_)->size;
            k.fields = {s.x, s.y, s.z, 0};
            break;
        }
        case Collider::Kind::Capsule: {
            const auto* c = static_cast<const CapsuleCollider*>(collider_);
            k.fields = {c->radius, c->height, 0, 0};
            break;
        }
        case Collider::Kind::Mesh:
            // The version stands for the triangles, so comparing keys does not walk them; an edit
            // that leaves the version alone goes unnoticed.
            k.meshVersion = static_cast<const MeshCollider*>(collider_)->meshVersion();
            break;
    }
    return k;
}

BulletBody::SyncResult BulletBody::Sync() {
    SyncResult r;
    const GameObject& go = collider_->gameObject();
    // Tested before the shortcut below, which does not compare layers. synced_ is left alone, so
    // once the layer is valid again an unmoved body passes at once.
    if (go.layer < 0 || go.layer > 31) {
        r.problem = "its layer " + std::to_string(go.layer) + " is outside 0-31";
        return r;
    }
    const Transform& t = go.transform();
    // Most bodies (the ground, trees, buildings) never move: nothing to read again.
    const std::uint64_t stamp = t.worldStamp();
    // The stamp covers the transform, so the old scale is reused and only the collider's own
    // fields can make the key differ.
    if (synced_ && stamp == syncedStamp_ && collider_->center == syncedCenter_ &&
        KeyNow(key_.scale) == key_)
        return r;
    // Cleared first, so that each failure return below makes the next call read everything again.
    synced_ = false;
    const Vector3 position = t.position();
    const Quaternion rotation = t.rotation();
    const Vector3 scale = t.lossyScale();
    if (!Finite(position)) {
        r.problem = "its position " + Text(position) + " is not finite";
        return r;
    }
    if (!std::isfinite(rotation.x) || !std::isfinite(rotation.y) || !std::isfinite(rotation.z) ||
        !std::isfinite(rotation.w)) {
        r.problem = "its rotation is not finite";
        return r;
    }
    // Negative scales pass: Build takes absolute values, except for meshes, which keep the sign.
    if (!Finite(scale) || scale.x == 0 || scale.y == 0 || scale.z == 0) {
        r.problem = "its scale " + Text(scale) + " leaves it no volume";
        return r;
    }
    // The centre is scaled, then rotated, then moved: at (10, 0, 0), unrotated, with scale 2, a
    // centre of (0, 1, 0) lands at (10, 2, 0).
    const Vector3 origin = position + rotation * (scale * collider_->center);
    if (!Finite(origin)) {
        r.problem = "its centre " + Text(collider_->center) + " puts it at " + Text(origin);
        return r;
    }

    const ShapeKey key = KeyNow(scale);
    if (!keyed_ || !(key == key_)) {
        // The key is stored even if the shape is then refused; later calls with the same key
        // return the kept problem without checking again.
        keyed_ = true;
        key_ = key;
        shapeProblem_ = collider_->ShapeProblem();
        if (shapeProblem_.empty()) shapeProblem_ = Build(scale);
        r.changed = true;
    }
    if (!shapeProblem_.empty()) {
        r.problem = shapeProblem_;
        return r;
    }

    if (r.changed || origin != origin_ || rotation != rotation_) {
        origin_ = origin;
        rotation_ = rotation;
        object_.setWorldTransform(
            btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w),
                        btVector3(origin.x, origin.y, origin.z)));
        r.changed = true;
    }
    synced_ = true;
    syncedStamp_ = stamp;
    syncedCenter_ = collider_->center;
    return r;
}

// Turns the collider's fields and the object's scale into a Bullet shape.
std::string BulletBody::Build(Vector3 scale) {
    std::unique_ptr<btCollisionShape> shape;
    switch (collider_->kind()) {
        case Collider::Kind::Sphere: {
            // A ball stays round, so the largest absolute scale wins: radius 0.5 at scale (1, -3,
            // 2) gives 1.5.
            const float r = static_cast<const SphereCollider*>(collider_)->radius *
                            std::max(MaxAbs(scale.x, scale.y), std::fabs(scale.z));
            if (!(r > 0) || !std::isfinite(r))
                return "its scale " + Text(scale) + " leaves it no volume";
            shape = std::make_unique<btSphereShape>(r);
            break;
        }
        case Collider::Kind::Box: {
            const Vector3 half =
                static_cast<const BoxCollider*>(collider_)->size * 0.5f * glm::abs(scale);
            const float smallest = std::min({half.x, half.y, half.z});
            // std::min can pass over a NaN, so Finite checks all three as well.
            if (!(smallest > 0) || !Finite(half))
                return "its scale " + Text(scale) + " leaves it no volume";
            auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
            // A half extent of 0.1 gets a margin of 0.025; from 0.16 up the full 0.04 applies.
            box->setMargin(std::min(kBoxMargin, 0.25f * smallest));
            shape = std::move(box);
            break;
        }
        case Collider::Kind::Capsule: {
            const auto* c = static_cast<const CapsuleCollider*>(collider_);
            const float r = c->radius * MaxAbs(scale.x, scale.z);
            const float h = c->height * std::fabs(scale.y);
            if (!(r > 0) || !std::isfinite(r) || !std::isfinite(h))
                return "its scale " + Text(scale) + " leaves it no volume";
            // Bullet's height leaves out the caps: radius 0.5 and height 2 give 1. A height below
            // the diameter gives 0, in effect a ball.
            shape = std::make_unique<btCapsuleShape>(r, std::max(0.0f, h - 2 * r));
            break;
        }
        case Collider::Kind::Mesh: {
            const std::uint64_t version =
                static_cast<const MeshCollider*>(collider_)->meshVersion();
            // A change of scale alone keeps the tree and only replaces the wrapper below.
            if (!meshTree_ || meshTreeVersion_ != version) {
                shape_.reset();  // it may point at the old tree
                BuildMesh();
                meshTreeVersion_ = version;
            }
            shape = std::make_unique<btScaledBvhTriangleMeshShape>(
                meshTree_.get(), btVector3(scale.x, scale.y, scale.z));
            break;
        }
    }
    // The object must point at the new shape before the assignment below destroys the old one.
    object_.setCollisionShape(shape.get());
    shape_ = std::move(shape);
    return {};
}

// Copies the triangles (checked by MeshCollider::ShapeProblem) and builds their tree.
void BulletBody::BuildMesh() {
    const auto* mesh = static_cast<const MeshCollider*>(collider_);
    // Released from the top down: the tree reads the array, which reads the two vectors refilled
    // below.
    meshTree_.reset();
    meshArray_.reset();
    meshVertices_.clear();
    meshVertices_.reserve(mesh->vertices.size() * 3);
    for (const Vector3& v : mesh->vertices) {
        meshVertices_.push_back(v.x);
        meshVertices_.push_back(v.y);
        meshVertices_.push_back(v.z);
    }
    meshIndices_.assign(mesh->indices.begin(), mesh->indices.end());
    // Bullet keeps pointers into both vectors rather than copies, so neither may be resized while
    // this array is in use.
    meshArray_ = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(meshIndices_.size() / 3), meshIndices_.data(),
        static_cast<int>(3 * sizeof(int)), static_cast<int>(mesh->vertices.size()),
        meshVertices_.data(), static_cast<int>(3 * sizeof(btScalar)));
    meshTree_ = std::make_unique<btBvhTriangleMeshShape>(meshArray_.get(), true);
}
