/*
 * Replaces a collider's triangles and checks that they can form a mesh. The check runs from cheap
 * tests to full scans and returns the first problem it meets.
 */
#include "host/physics/MeshCollider.h"

#include <cmath>
#include <string>
#include <utility>

void MeshCollider::SetMesh(std::vector<Vector3> newVertices,
                           std::vector<std::uint32_t> newIndices) {
    vertices = std::move(newVertices);
    indices = std::move(newIndices);
    // Raised even when the new triangles equal the old ones, because nothing is compared.
    ++meshVersion_;
}

std::string MeshCollider::ShapeProblem() const {
    if (isTrigger) return "a triangle mesh cannot be a trigger volume (use a box, ball or capsule)";
    if (vertices.empty() || indices.empty())
        return "it has no triangles (" + std::to_string(vertices.size()) + " vertices, " +
               std::to_string(indices.size()) + " indices)";
    if (indices.size() % 3 != 0)
        return "its index count " + std::to_string(indices.size()) + " is not a multiple of 3";
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vector3 v = vertices[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return "vertex " + std::to_string(i) + " is not finite";
    }
    // Indices are unsigned, so one upper bound is enough: with 4 vertices, 3 passes and 4 is
    // reported.
    for (std::size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= vertices.size())
            return "index " + std::to_string(i) + " (" + std::to_string(indices[i]) +
                   ") is past the last of " + std::to_string(vertices.size()) + " vertices";
    return {};
}
