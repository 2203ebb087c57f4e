#pragma once

#include <vector>

#include "app/desktop/Gl.h"
#include "app/desktop/ShapeMesh.h"

// A shape uploaded to the GPU: its vertex buffer and layout (position at attribute 0), and
// its parts. Owns the GL objects; needs its GL context current.
class GpuMesh {
public:
    explicit GpuMesh(const ShapeMesh& mesh);
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;
    ~GpuMesh();

    const std::vector<ShapeMesh::Part>& parts() const { return parts_; }
    // See ShapeMesh.
    float layer() const { return layer_; }
    float shadow() const { return shadow_; }
    int teamPart() const { return teamPart_; }
    // Draws vertices [first, first + count) as triangles.
    void Draw(int first, int count) const;
    void DrawAll() const;

private:
    GLuint vao_ = 0, vbo_ = 0;
    int vertices_ = 0;
    float layer_ = 0, shadow_ = 0;
    int teamPart_ = -1;
    std::vector<ShapeMesh::Part> parts_;
};
