#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

#include "engine/render/gl/gl_backend.h"
#include "engine/render/gl/shaders.h"
#include "engine/render/gl/stencil_bits.h"
#include "engine/render/hole_geometry.h"
#include "engine/render/primitives.h"

// The 3D passes of the GL back end. Every pass goes through the instance buffer, so the number
// of draws follows the number of distinct meshes, not the number of objects.
namespace engine::gl {
namespace {

int ModeOf(ShaderKind shader) {
  switch (shader) {
    case ShaderKind::Lit:
      return kModeLit;
    case ShaderKind::Gauge:
      return kModeGauge;
    case ShaderKind::Line:
      return kModeLine;
    case ShaderKind::Unlit:
    case ShaderKind::Hole:
    case ShaderKind::Particle:
      return kModeUnlit;
  }
  // Reached only by a value that matches no case above.
  return kModeLit;
}

// The lowest world height of a command's mesh bounds under its model matrix (column-major).
float LowestY(const DrawCommand& command) {
  const float* m = command.model;
  const Bounds& b = command.mesh->bounds();
  const float centre = m[13] + m[1] * b.center.x + m[5] * b.center.y + m[9] * b.center.z;
  const float reach =
      std::fabs(m[1]) * b.extents.x + std::fabs(m[5]) * b.extents.y + std::fabs(m[9]) * b.extents.z;
  return centre - reach;
}

// Whether any of `commands` reaches below ground level (height 0), where the ground's depth
// must hide it outside the holes.
bool ReachesBelowGround(const std::vector<DrawCommand>& commands) {
  constexpr float kTolerance = 1e-3f;
  for (const DrawCommand& command : commands) {
    if (command.mesh != nullptr && LowestY(command) < -kTolerance) {
      return true;
    }
  }
  return false;
}

// The caller turns blending off again after its draws; the depth mask is a separate setting that
// each blended pass handles itself.
void EnableBlending() {
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

void GlBackend::SetFrameUniforms() {
  const Vec3 l = view_.lightDirection.Normalized();
  for (int mode = 0; mode < kMeshModeCount; ++mode) {
    const auto& p = cache_.meshProgram(mode);
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, viewProjection_);
    glUniform3f(p.lightDirection, l.x, l.y, l.z);
    glUniform3f(p.lightColor, view_.lightColor.r, view_.lightColor.g, view_.lightColor.b);
    glUniform3f(p.skyColor, view_.skyColor.r, view_.skyColor.g, view_.skyColor.b);
    glUniform3f(p.groundColor, view_.groundColor.r, view_.groundColor.g, view_.groundColor.b);
    glUniform1f(p.groundY, 0);
  }
  currentMode_ = kMeshModeCount - 1;
}

void GlBackend::UseMode(int mode) {
  if (mode != currentMode_) {
    glUseProgram(cache_.meshProgram(mode).id);
    currentMode_ = mode;
  }
}

void GlBackend::DrawInstanced(const std::vector<DrawCommand>& commands,
                              const std::vector<int>& order, int mode) {
  instances_.Clear();
  runs_.clear();
  const Mesh* lastMesh = nullptr;
  const ResourceCache::MeshBuffers* lastBuffers = nullptr;
  for (int index : order) {
    const DrawCommand& command = commands[static_cast<size_t>(index)];
    if (command.mesh == nullptr) {
      continue;
    }
    if (command.mesh != lastMesh) {
      lastMesh = command.mesh;
      lastBuffers = cache_.Upload(*command.mesh);
    }
    if (lastBuffers == nullptr || lastBuffers->indexCount == 0) {
      continue;
    }
    int commandMode = mode >= 0 ? mode : ModeOf(command.shader);
    if (commandMode == kModeLit && lastBuffers->flatFaces) {
      commandMode = kModeLitFlat;
    }
    if (runs_.empty() || runs_.back().mesh != command.mesh || runs_.back().mode != commandMode) {
      runs_.push_back({lastBuffers, command.mesh, commandMode, instances_.size(), 0});
    }
    instances_.Add(command.model, command.color, command.emission, command.fill);
    ++runs_.back().count;
  }
  if (runs_.empty()) {
    return;
  }
  instances_.Upload();
  for (const InstanceRun& run : runs_) {
    UseMode(run.mode);
    if (run.mode == kModeGauge) {
      const auto& p = cache_.meshProgram(kModeGauge);
      const Bounds& b = run.mesh->bounds();
      glUniform3f(p.localMin, b.min().x, b.min().y, b.min().z);
      glUniform3f(p.localMax, b.max().x, b.max().y, b.max().z);
    }
    glBindVertexArray(run.buffers->vao);
    instances_.BindFrom(run.first);
    glDrawElementsInstanced(GL_TRIANGLES, run.buffers->indexCount, GL_UNSIGNED_INT, nullptr,
                            run.count);
    ++drawCalls_;
    triangles_ += static_cast<int64_t>(run.buffers->indexCount / 3) * run.count;
  }
}

void GlBackend::DrawGrouped(const std::vector<DrawCommand>& commands) {
  if (commands.empty()) {
    return;
  }
  // Same mesh and mode side by side; ties keep the collected order so that frames repeat.
  order_.clear();
  for (size_t i = 0; i < commands.size(); ++i) {
    order_.push_back(static_cast<int>(i));
  }
  auto key = [&](int i) {
    const DrawCommand& c = commands[static_cast<size_t>(i)];
    // The index as last element makes each key distinct, so std::sort, which is not stable, still
    // gives one fixed order. Null meshes sort under id 0 and are skipped in DrawInstanced.
    return std::make_tuple(c.mesh != nullptr ? c.mesh->id() : 0, ModeOf(c.shader), i);
  };
  std::sort(order_.begin(), order_.end(), [&](int a, int b) { return key(a) < key(b); });
  DrawInstanced(commands, order_, -1);
}

// A fan around the outline's first point: each pixel ends with its winding number in the low
// stencil bits, whatever the outline's shape (concave, self-crossing).
void GlBackend::CountWinding(const ResourceCache::MeshBuffers& outline, int instance) {
  glBindVertexArray(outline.vao);
  instances_.BindFrom(instance);
  glStencilMask(kWindingBits);
  glStencilFunc(GL_ALWAYS, 0, 0xff);
  glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_INCR_WRAP);
  glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_DECR_WRAP);
  glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, outline.vertexCount, 1);
}

void GlBackend::CutHoles(const RenderFrame& frame) {
  instances_.Clear();
  for (const HoleCommand& hole : frame.holes) {
    instances_.Add(hole.model, Color{}, Color{}, 0);
  }
  instances_.Upload();
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glDepthMask(GL_FALSE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_STENCIL_TEST);
  for (size_t i = 0; i < frame.holes.size(); ++i) {
    const HoleCommand& hole = frame.holes[i];
    if (hole.outline == nullptr || hole.outline->vertices().size() < 3) {
      continue;
    }
    const ResourceCache::MeshBuffers* buffers = cache_.Upload(*hole.outline);
    if (buffers == nullptr) {
      continue;
    }
    CountWinding(*buffers, static_cast<int>(i));
    // Non-zero winding becomes the hole bit, and the count is cleared for the next hole.
    glStencilMask(0xff);
    glStencilFunc(GL_NOTEQUAL, static_cast<GLint>(kHoleBit), kWindingBits);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, buffers->vertexCount, 1);
    drawCalls_ += 2;
    triangles_ += 2 * std::max(buffers->vertexCount - 2, 0);
  }
  glStencilMask(0);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
}

void GlBackend::DrawGroundAndShadows(const RenderFrame& frame) {
  // The ground is drawn first, over the cleared depth buffer, and nothing above ground level
  // can be behind it for a camera above it: its depth serves only to hide what sinks below
  // ground level outside the holes. When nothing does, and the ground is one convex primitive
  // (no part of it behind another once back faces are culled), it and its shadows go without
  // the depth test, and so without touching the depth buffer, which on a software rasteriser
  // costs more than the shading of the whole screen's worth of ground.
  const bool convexGround =
      frame.ground.size() == 1 && (frame.ground[0].mesh == PrimitiveMesh("cube").get() ||
                                   frame.ground[0].mesh == PrimitiveMesh("plane").get() ||
                                   frame.ground[0].mesh == PrimitiveMesh("quad").get());
  const bool depth =
      !convexGround || ReachesBelowGround(frame.opaque) || ReachesBelowGround(frame.transparent);
  if (!depth) {
    glDisable(GL_DEPTH_TEST);
  }
  DrawGrouped(frame.ground);
  DrawShadows(frame);
  if (!depth) {
    glEnable(GL_DEPTH_TEST);
  }
  groundDepthLastFrame_ = depth;
}

void GlBackend::DrawHoleWalls(const RenderFrame& frame) {
  instances_.Clear();
  for (const HoleCommand& hole : frame.holes) {
    instances_.Add(hole.model, Color{hole.wallColor.r, hole.wallColor.g, hole.wallColor.b, 1},
                   Color{}, 0);
  }
  instances_.Upload();
  UseMode(kModeUnlit);
  for (size_t i = 0; i < frame.holes.size(); ++i) {
    const HoleCommand& hole = frame.holes[i];
    if (hole.outline == nullptr || hole.outline->vertices().size() < 3) {
      continue;
    }
    const Mesh& outline = *hole.outline;
    uint32_t depthBits;
    std::memcpy(&depthBits, &hole.depth, sizeof depthBits);
    const ResourceCache::MeshBuffers* walls =
        cache_.Derived(outline, ResourceCache::DerivedKind::Walls, depthBits, [&](Mesh& built) {
          BuildHoleWalls(outline.vertices(), hole.depth, Color{1, 1, 1, 1}, built);
        });
    const ResourceCache::MeshBuffers* cut = cache_.Upload(outline);
    if (walls == nullptr || walls->indexCount == 0 || cut == nullptr) {
      continue;
    }
    // A hole's walls show only through its own opening: where it overlaps another hole, the
    // wall under the shared part would stand in the middle of what reads as one opening. The
    // low stencil bits count this hole's winding while its walls are drawn, and are cleared
    // after.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    CountWinding(*cut, static_cast<int>(i));
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0);
    glStencilFunc(GL_NOTEQUAL, 0, kWindingBits);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glBindVertexArray(walls->vao);
    instances_.BindFrom(static_cast<int>(i));
    glDrawElementsInstanced(GL_TRIANGLES, walls->indexCount, GL_UNSIGNED_INT, nullptr, 1);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(cut->vao);
    instances_.BindFrom(static_cast<int>(i));
    glStencilMask(kWindingBits);
    glStencilFunc(GL_ALWAYS, 0, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_ZERO);
    glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, cut->vertexCount, 1);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0);
    drawCalls_ += 3;
    triangles_ += walls->indexCount / 3 + 2 * std::max(cut->vertexCount - 2, 0);
  }
}

void GlBackend::DrawHoleRims(const RenderFrame& frame) {
  instances_.Clear();
  for (const HoleCommand& hole : frame.holes) {
    instances_.Add(hole.model, hole.rimColor, Color{}, 0);
  }
  instances_.Upload();
  UseMode(kModeUnlit);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1, -3);
  for (size_t i = 0; i < frame.holes.size(); ++i) {
    const HoleCommand& hole = frame.holes[i];
    if (hole.outline == nullptr || !(hole.rimWidth > 0)) {
      continue;
    }
    const Mesh& outline = *hole.outline;
    uint32_t widthBits;
    std::memcpy(&widthBits, &hole.rimWidth, sizeof widthBits);
    const ResourceCache::MeshBuffers* buffers =
        cache_.Derived(outline, ResourceCache::DerivedKind::Rim, widthBits,
                       [&](Mesh& rim) { BuildHoleRim(outline.vertices(), hole.rimWidth, rim); });
    if (buffers == nullptr || buffers->indexCount == 0) {
      continue;
    }
    glBindVertexArray(buffers->vao);
    instances_.BindFrom(static_cast<int>(i));
    glDrawElementsInstanced(GL_TRIANGLES, buffers->indexCount, GL_UNSIGNED_INT, nullptr, 1);
    ++drawCalls_;
    triangles_ += buffers->indexCount / 3;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlBackend::DrawShadows(const RenderFrame& frame) {
  if (frame.shadows.empty()) {
    return;
  }
  const Mesh* quad = PrimitiveMesh("quad").get();
  shadowCommands_.clear();
  order_.clear();
  for (const BlobShadow& shadow : frame.shadows) {
    DrawCommand& command = shadowCommands_.emplace_back();
    command.mesh = quad;
    const float d = shadow.radius * 2;
    // Column-major: x and z are scaled by the diameter, so a radius of 1.5 gives a scale of 3, and
    // the last column places the shadow slightly above its centre.
    const float model[16] = {d,
                             0,
                             0,
                             0,
                             0,
                             1,
                             0,
                             0,
                             0,
                             0,
                             d,
                             0,
                             shadow.center.x,
                             shadow.center.y + 0.005f,
                             shadow.center.z,
                             1};
    std::memcpy(command.model, model, sizeof model);
    command.color = {0, 0, 0, shadow.opacity};
    order_.push_back(static_cast<int>(order_.size()));
  }
  EnableBlending();
  // Shadows are still depth-tested but write no depth, so overlapping ones blend and none hides
  // what is drawn later.
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Negative offsets pull the shadow towards the viewer, so it does not flicker against the ground
  // it lies on.
  glPolygonOffset(-1, -2);
  DrawInstanced(shadowCommands_, order_, kModeShadow);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void GlBackend::DrawLines(const RenderFrame& frame) {
  if (frame.lines.empty()) {
    return;
  }
  // Trails lie on the ground: blended, over it, both sides.
  order_.clear();
  // Lines keep their collected order, because blended results depend on which is drawn first.
  for (size_t i = 0; i < frame.lines.size(); ++i) {
    order_.push_back(static_cast<int>(i));
  }
  glDisable(GL_CULL_FACE);
  EnableBlending();
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1, -4);
  DrawInstanced(frame.lines, order_, kModeLine);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // The transparent pass comes next and does not set culling itself.
  glEnable(GL_CULL_FACE);
}

void GlBackend::DrawTransparent(const RenderFrame& frame) {
  if (frame.transparent.empty()) {
    return;
  }
  // Back to front by the distance of each model's origin from the camera; runs of one mesh in
  // that order still go out as one draw (particles are all cubes).
  sortScratch_.clear();
  for (size_t i = 0; i < frame.transparent.size(); ++i) {
    const float* m = frame.transparent[i].model;
    // Elements 12 to 14 of a column-major matrix are its translation.
    Vec3 origin{m[12], m[13], m[14]};
    // Squared distances sort the same way as distances and need no square root.
    sortScratch_.push_back({(origin - view_.cameraPosition).SqrLength(), static_cast<int>(i)});
  }
  std::sort(sortScratch_.begin(), sortScratch_.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  order_.clear();
  for (const auto& [distance, index] : sortScratch_) {
    order_.push_back(index);
  }
  EnableBlending();
  // The depth test stays on, so solid objects still cover transparent ones, but transparent ones
  // do not cut each other out.
  glDepthMask(GL_FALSE);
  DrawInstanced(frame.transparent, order_, -1);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace engine::gl
