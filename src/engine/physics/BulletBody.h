#pragma once

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/math/Math.h"
#include "host/physics/Collider.h"

class BulletWorld;

// The Bullet side of one collider: a collision object and the shape it owns (for a mesh, the
// copied triangles and their tree as well). Sync reads the collider and its object's transform
// and rebuilds or moves what changed. The collider outlives its body (the world drops the
// body when the collider leaves).
class BulletBody {
public:
    explicit BulletBody(Collider& collider);
    ~BulletBody();
    BulletBody(const BulletBody&) = delete;
    BulletBody& operator=(const BulletBody&) = delete;

    Collider& collider() const { return *collider_; }
    std::uint64_t creation() const { return creation_; }
    btCollisionObject& object() { return object_; }
    bool inWorld() const { return world_ != nullptr; }

    struct SyncResult {
        std::string problem;   // why it cannot take part now; empty when it can
        bool changed = false;  // its shape or placement moved: the broadphase must hear of it
    };
    SyncResult Sync();

    // The problem last reported to the log, so that one fault is logged once.
    std::string reported;

private:
    friend class BulletWorld;

    // The collider's own shape fields and the object's scale: when they change, the shape
    // is rebuilt (and the fields checked again, which for a mesh walks every triangle).
    struct ShapeKey {
        Vector4 fields{0, 0, 0, 0};
        Vector3 scale{0, 0, 0};
        std::uint64_t meshVersion = 0;
        bool trigger = false;
        bool operator==(const ShapeKey&) const = default;
    };
    ShapeKey KeyNow(Vector3 scale) const;
    std::string Build(Vector3 scale);
    void BuildMesh();

    Collider* collider_;
    std::uint64_t creation_;
    BulletWorld* world_ = nullptr;  // set while the object is in that world

    bool keyed_ = false;  // key_ holds what the shape was last built (or refused) from
    ShapeKey key_;
    std::string shapeProblem_;
    // The last sync that let it take part, and what it read: the transform's world stamp and
    // the collider's centre.
    bool synced_ = false;
    std::uint64_t syncedStamp_ = 0;
    Vector3 syncedCenter_{0, 0, 0};
    Vector3 origin_{0, 0, 0};
    Quaternion rotation_{1, 0, 0, 0};

    // Mesh copy, kept until the mesh changes; declared before the shapes that read it.
    std::vector<btScalar> meshVertices_;
    std::vector<int> meshIndices_;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray_;
    std::unique_ptr<btBvhTriangleMeshShape> meshTree_;
    std::uint64_t meshTreeVersion_ = 0;
    std::unique_ptr<btCollisionShape> shape_;
    btCollisionObject object_;
};
