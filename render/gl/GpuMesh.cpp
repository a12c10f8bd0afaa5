/*
 * Copies an indexed triangle mesh into GL buffers and draws it through a vertex array object.
 * upload() must run with a current context first: indexCount_ is 0 until then, and the draw
 * methods return early on it. The vertex array remembers the attribute layout and the index
 * buffer, so a draw needs to bind nothing else for the mesh itself.
 */
#include "render/gl/GpuMesh.h"

#include "render/gl/GlFunctions.h"

namespace render {

GpuMesh::~GpuMesh() {
    // The table is empty if GL was never loaded, and then there are no names to delete.
    if (!gl.DeleteBuffers) return;
    if (vertexBuffer_) gl.DeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_) gl.DeleteBuffers(1, &indexBuffer_);
    if (vao_) gl.DeleteVertexArrays(1, &vao_);
}

void GpuMesh::upload(const MeshData& mesh) {
    if (!vao_) {
        gl.GenVertexArrays(1, &vao_);
        gl.GenBuffers(1, &vertexBuffer_);
        gl.GenBuffers(1, &indexBuffer_);
    }
    gl.BindVertexArray(vao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)),
                  mesh.vertices.data(), GL_STATIC_DRAW);
    // The index buffer binding is stored in the bound vertex array, so this has to happen between
    // the two BindVertexArray calls.
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                  mesh.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(Vertex);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
    gl.EnableVertexAttribArray(2);
    // Two floats starting at bone also take in tone, which must stay the next member of Vertex.
    gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, bone)));
    gl.BindVertexArray(0);
    indexCount_ = static_cast<GLsizei>(mesh.indices.size());
}

void GpuMesh::draw(int instances) const {
    if (!indexCount_ || instances <= 0) return;
    gl.BindVertexArray(vao_);
    if (instances == 1) {
        gl.DrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
    } else {
        gl.DrawElementsInstanced(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr, instances);
    }
    gl.BindVertexArray(0);
}

void GpuMesh::drawWithInstanceData(int instances, GLuint buffer, size_t offset, int stride, int firstLocation,
                                   int vec4Count) const {
    if (!indexCount_ || instances <= 0) return;
    gl.BindVertexArray(vao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
    // ES 3.0 has no base instance: each draw points the attributes at its own first instance.
    for (int i = 0; i < vec4Count; ++i) {
        const GLuint location = static_cast<GLuint>(firstLocation + i);
        gl.EnableVertexAttribArray(location);
        // Each vec4 takes 16 bytes: with offset 128, the third one (i = 2) starts at byte 160. A
        // firstLocation below 3 would replace the mesh's own attributes.
        gl.VertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, stride,
                               reinterpret_cast<void*>(offset + static_cast<size_t>(i) * 16));
        gl.VertexAttribDivisor(location, 1);
    }
    gl.DrawElementsInstanced(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr, instances);
    gl.BindVertexArray(0);
}

}  // namespace render
