#pragma once

#include <cstdint>
#include <vector>

#include "host/physics/Collider.h"

// A triangle mesh for ground that stays put (island ground, shores): vertices in the object's
// local space, offset by `center`, three indices per triangle. The world copies the triangles
// when the collider joins and again after each SetMesh; editing the fields in place while it
// is live changes nothing. Moving the object is fine (only the copy's placement changes). Not
// a solid: a query touches it only where it touches a triangle. Being ground, it is seen by
// queries but takes no part in trigger contacts, and it cannot be a trigger itself.
class MeshCollider : public Collider {
public:
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> indices;  // 3 per triangle, each < vertices.size()

    // Replaces the triangles; the world picks them up at its next physics phase.
    void SetMesh(std::vector<Vector3> newVertices, std::vector<std::uint32_t> newIndices);
    // Changes with every SetMesh: how the world knows its copy is stale.
    std::uint64_t meshVersion() const { return meshVersion_; }

    Kind kind() const override { return Kind::Mesh; }
    // Checks every vertex and index: O(triangles), called when the mesh changes.
    std::string ShapeProblem() const override;

private:
    std::uint64_t meshVersion_ = 0;
};
