#pragma once

#include <vector>

#include "engine/core/color.h"
#include "engine/render/gl/gl.h"

namespace engine::gl {

// Per-instance attributes of the mesh program, streamed once per pass: a pass adds one record
// per object, uploads them, then each draw points the mesh's vertex array at its own run of
// records, so every object sharing a mesh and a shading mode is one instanced draw.
class InstanceBuffer {
 public:
  // Attribute locations 4..13 (see shaders/mesh.vert): model 4-7, normal matrix 8-10, tint 11,
  // emission 12, fill 13.
  static constexpr GLuint kFirstLocation = 4;
  static constexpr GLuint kLocationCount = 10;

  // Makes the GL buffer in the current context; Drop forgets it (lost context), Delete frees it.
  void Build();
  void Drop() { vbo_ = 0; }
  void Delete();

  void Clear() { records_.clear(); }
  // Appends a record; returns its index. `model` is column-major local-to-world; `fill` is the
  // gauge's glowing fraction of the mesh height.
  int Add(const float model[16], Color tint, Color emission, float fill);
  int size() const { return static_cast<int>(records_.size()); }
  // Sends the records added since Clear to the GPU.
  void Upload();
  // Points the bound vertex array's instance attributes at the records from `first` on.
  void BindFrom(int first) const;
  // Turns on the instance attributes of the vertex array being set up (once per array).
  static void EnableOn();

 private:
  struct Record {
    float model[16];
    float normal[9];
    float tint[4];
    float emission[4];
    float fill;
  };
  static_assert(sizeof(Record) == 34 * sizeof(float), "records are packed floats");

  GLuint vbo_ = 0;
  std::vector<Record> records_;  // keeps its capacity from frame to frame
};

}  // namespace engine::gl
