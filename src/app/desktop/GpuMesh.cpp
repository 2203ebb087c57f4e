#include "app/desktop/GpuMesh.h"

GpuMesh::GpuMesh(const ShapeMesh& mesh)
    : vertices_(static_cast<int>(mesh.positions.size())), layer_(mesh.layer), parts_(mesh.parts) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.positions.size() * sizeof(Vector3)),
                 mesh.positions.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3), nullptr);
    glBindVertexArray(0);
}

GpuMesh::GpuMesh(GpuMesh&& o) noexcept
    : vao_(o.vao_),
      vbo_(o.vbo_),
      vertices_(o.vertices_),
      layer_(o.layer_),
      parts_(std::move(o.parts_)) {
    o.vao_ = o.vbo_ = 0;
}

GpuMesh& GpuMesh::operator=(GpuMesh&& o) noexcept {
    if (this != &o) {
        Release();
        vao_ = o.vao_;
        vbo_ = o.vbo_;
        vertices_ = o.vertices_;
        layer_ = o.layer_;
        parts_ = std::move(o.parts_);
        o.vao_ = o.vbo_ = 0;
    }
    return *this;
}

GpuMesh::~GpuMesh() { Release(); }

void GpuMesh::Release() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    vao_ = vbo_ = 0;
}

void GpuMesh::Draw(int first, int count) const {
    if (count <= 0) return;
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, first, count);
}

void GpuMesh::DrawAll() const { Draw(0, vertices_); }
