/*
 * Copies a shape's vertices into a static GL buffer once and draws ranges of them; the object
 * keeps only the vertex count, the parts and a few values of the mesh.
 */
#include "app/desktop/GpuMesh.h"

GpuMesh::GpuMesh(const ShapeMesh& mesh)
    : vertices_(static_cast<int>(mesh.positions.size())),
      layer_(mesh.layer),
      shadow_(mesh.shadow),
      teamPart_(mesh.teamPart),
      parts_(mesh.parts) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.positions.size() * sizeof(Vector3)),
                 mesh.positions.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The vertex array records the buffer bound now, so vbo_ must be bound before this call.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3), nullptr);
    glBindVertexArray(0);
}

GpuMesh::~GpuMesh() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void GpuMesh::Draw(int first, int count) const {
    if (count <= 0) return;
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, first, count);
}

void GpuMesh::DrawAll() const { Draw(0, vertices_); }
