#pragma once

#include <glm/mat4x4.hpp>
#include <optional>

#include "app/desktop/ShapeMesh.h"

// Puts shapes together out of boxes, cylinders, cones, spheres and capsules. Everything
// added goes into the current part and through the current placement (a matrix applied to
// the primitive's own coordinates). Primitives stand on their origin: they rise from y = 0,
// centred on x and z, so that a placement's translation is where their foot goes.
class MeshBuilder {
public:
    // Starts a new part; `color` is its own colour (see ShapeMesh).
    MeshBuilder& Part(std::optional<Color> color = std::nullopt,
                      ShapeMesh::Motion motion = ShapeMesh::Motion::None,
                      Vector3 pivot = {0, 0, 0});
    MeshBuilder& Place(Vector3 at, Vector3 eulerDegrees = {0, 0, 0}, Vector3 scale = {1, 1, 1});

    // size (x, y, z), rising from y = 0.
    MeshBuilder& Box(Vector3 size);
    // A box whose bottom (x, z) and top (x, z) differ: a hull, a plinth.
    MeshBuilder& Taper(Vector2 bottom, Vector2 top, float height);
    // A box whose top face is cut to a ridge along x: a roof (or a prism) of that size.
    MeshBuilder& Prism(Vector3 size);
    MeshBuilder& Cylinder(float radius, float height, int segments = 16);
    // Bottom radius to top radius (0: a cone).
    MeshBuilder& Frustum(float bottom, float top, float height, int segments = 16);
    MeshBuilder& Sphere(float radius, int rings = 8, int segments = 14);  // centre at y = radius
    MeshBuilder& Capsule(float radius, float height, int segments = 14);  // total height
    // A flat square of `size` at y = 0.
    MeshBuilder& Plane(Vector2 size);
    // Raw triangles (three points each), placed like the rest.
    MeshBuilder& Triangle(Vector3 a, Vector3 b, Vector3 c);

    ShapeMesh Build();

private:
    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d);  // a-b-c-d round the edge
    Vector3 At(Vector3 local) const;

    ShapeMesh mesh_;
    glm::mat4 placement_{1};
};
