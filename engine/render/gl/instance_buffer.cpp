/*
 * Gathers per-object draw data in a CPU vector and feeds it to instanced vertex attributes. Add
 * packs records, Upload copies them all into one GL buffer, and BindFrom aims the bound vertex
 * array at a record by the index Add returned, which holds until Clear. A vertex array must have
 * been through EnableOn before its draws read these attributes.
 */
#include "engine/render/gl/instance_buffer.h"

#include <cstddef>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace engine::gl {

void InstanceBuffer::Build() {
  glGenBuffers(1, &vbo_);
  records_.reserve(1024);
}

void InstanceBuffer::Delete() {
  glDeleteBuffers(1, &vbo_);
  vbo_ = 0;
}

// The upper 3x3 of `model` must be invertible. A scale of (2, 1, 1) gives a normal matrix with
// diagonal (0.5, 1, 1). The alpha of `emission` is dropped.
int InstanceBuffer::Add(const float model[16], Color tint, Color emission, float fill) {
  Record& r = records_.emplace_back();
  std::memcpy(r.model, model, sizeof r.model);
  // Normals follow the inverse transpose, so that non-uniform scale keeps them perpendicular.
  const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(glm::make_mat4(model))));
  std::memcpy(r.normal, glm::value_ptr(normal), sizeof r.normal);
  const float t[4] = {tint.r, tint.g, tint.b, tint.a};
  const float e[4] = {emission.r, emission.g, emission.b, 1};
  std::memcpy(r.tint, t, sizeof t);
  std::memcpy(r.emission, e, sizeof e);
  r.fill = fill;
  return static_cast<int>(records_.size()) - 1;
}

void InstanceBuffer::Upload() {
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // A fresh store each pass: the driver need not wait for the draws still reading the last one.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(records_.size() * sizeof(Record)),
               records_.data(), GL_STREAM_DRAW);
}

void InstanceBuffer::BindFrom(int first) const {
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = sizeof(Record);
  // The start record is baked into the pointers, as GL ES 3.0 draws take no base instance. With
  // 136-byte records, first = 3 puts the tint at 408 + 100 = 508.
  const size_t base = static_cast<size_t>(first) * sizeof(Record);
  auto pointer = [&](GLuint location, GLint size, size_t offset) {
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offset));
  };
  // A matrix attribute takes one location per column.
  for (GLuint column = 0; column < 4; ++column) {
    pointer(kFirstLocation + column, 4, offsetof(Record, model) + column * 4 * sizeof(float));
  }
  for (GLuint column = 0; column < 3; ++column) {
    pointer(kFirstLocation + 4 + column, 3, offsetof(Record, normal) + column * 3 * sizeof(float));
  }
  pointer(kFirstLocation + 7, 4, offsetof(Record, tint));
  pointer(kFirstLocation + 8, 4, offsetof(Record, emission));
  pointer(kFirstLocation + 9, 1, offsetof(Record, fill));
}

void InstanceBuffer::EnableOn() {
  for (GLuint i = 0; i < kLocationCount; ++i) {
    glEnableVertexAttribArray(kFirstLocation + i);
    // Advances once per instance; with divisor 0 each vertex would step to the next record.
    glVertexAttribDivisor(kFirstLocation + i, 1);
  }
}

}  // namespace engine::gl
