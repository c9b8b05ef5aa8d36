#include "engine/render/gl/gl_backend.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <numbers>

#include "engine/core/log.h"
#include "engine/render/gl/shaders.h"
#include "engine/render/hole_geometry.h"
#include "engine/render/primitives.h"

namespace engine::gl {
namespace {

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Stencil: the top bit marks "inside a hole"; the low seven bits count windings while one
// hole's outline is being drawn.
constexpr GLuint kHoleBit = 0x80;
constexpr GLuint kWindingBits = 0x7f;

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
  return kModeLit;
}

void Multiply(const float a[16], const float b[16], float out[16]) {
  glm::mat4 m = glm::make_mat4(a) * glm::make_mat4(b);
  std::memcpy(out, glm::value_ptr(m), sizeof(float) * 16);
}

}  // namespace

GlBackend::GlBackend() {
  batch_.reserve(6 * 8 * 512);
}

GlBackend::~GlBackend() {
  if (ready_) {
    cache_.DeleteAll();
  }
}

bool GlBackend::Initialize() {
  ready_ = cache_.Build();
  return ready_;
}

void GlBackend::OnContextLost() {
  cache_.DropAll();
  ready_ = false;
}

void GlBackend::OnContextRestored() {
  ready_ = cache_.Build();
  if (!ready_) {
    Log::Error("GL back end: the restored context cannot build the shaders");
  }
}

void GlBackend::BeginFrame(const FrameView& view) {
  view_ = view;
  ++frame_;
  drawCalls_ = 0;
  cache_.BeginFrame(frame_);
  batch_.clear();
  batchTexture_ = 0;
  if (!ready_) {
    return;
  }
  Multiply(view.projection, view.view, viewProjection_);
  glViewport(0, 0, view.width, view.height);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xff);
  glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, 1);
  glClearDepthf(1);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void GlBackend::SetFrameUniforms() {
  const auto& p = cache_.meshProgram();
  glUseProgram(p.id);
  glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, viewProjection_);
  Vec3 l = view_.lightDirection.Normalized();
  glUniform3f(p.lightDirection, l.x, l.y, l.z);
  glUniform3f(p.lightColor, view_.lightColor.r, view_.lightColor.g, view_.lightColor.b);
  glUniform3f(p.skyColor, view_.skyColor.r, view_.skyColor.g, view_.skyColor.b);
  glUniform3f(p.groundColor, view_.groundColor.r, view_.groundColor.g, view_.groundColor.b);
  glUniform1f(p.groundY, 0);
}

void GlBackend::DrawMesh(const DrawCommand& command, int mode) {
  if (command.mesh == nullptr) {
    return;
  }
  const ResourceCache::MeshBuffers* buffers = cache_.Upload(*command.mesh);
  if (buffers == nullptr || buffers->indexCount == 0) {
    return;
  }
  const auto& p = cache_.meshProgram();
  glUniformMatrix4fv(p.model, 1, GL_FALSE, command.model);
  glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(glm::make_mat4(command.model))));
  glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
  glUniform1i(p.mode, mode);
  glUniform4f(p.color, command.color.r, command.color.g, command.color.b, command.color.a);
  glUniform4f(p.emission, command.emission.r, command.emission.g, command.emission.b, 1);
  glUniform1f(p.fill, command.fill);
  const Bounds& b = command.mesh->bounds();
  glUniform3f(p.localMin, b.min().x, b.min().y, b.min().z);
  glUniform3f(p.localMax, b.max().x, b.max().y, b.max().z);
  glBindVertexArray(buffers->vao);
  glDrawElements(GL_TRIANGLES, buffers->indexCount, GL_UNSIGNED_INT, nullptr);
  ++drawCalls_;
}

void GlBackend::CutHoles(const RenderFrame& frame) {
  const auto& p = cache_.meshProgram();
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glDepthMask(GL_FALSE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_STENCIL_TEST);
  for (const HoleCommand& hole : frame.holes) {
    if (hole.outline == nullptr || hole.outline->vertices().size() < 3) {
      continue;
    }
    const ResourceCache::MeshBuffers* buffers = cache_.Upload(*hole.outline);
    if (buffers == nullptr) {
      continue;
    }
    glUniformMatrix4fv(p.model, 1, GL_FALSE, hole.model);
    glBindVertexArray(buffers->vao);
    // A fan around the first point: each pixel ends with its winding number in the low bits,
    // whatever the outline's shape (concave, self-crossing).
    glStencilMask(kWindingBits);
    glStencilFunc(GL_ALWAYS, 0, 0xff);
    glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_INCR_WRAP);
    glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_DECR_WRAP);
    glDrawArrays(GL_TRIANGLE_FAN, 0, buffers->vertexCount);
    // Non-zero winding becomes the hole bit, and the count is cleared for the next hole.
    glStencilMask(0xff);
    glStencilFunc(GL_NOTEQUAL, static_cast<GLint>(kHoleBit), kWindingBits);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glDrawArrays(GL_TRIANGLE_FAN, 0, buffers->vertexCount);
    drawCalls_ += 2;
  }
  glStencilMask(0);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
}

void GlBackend::DrawHoleWalls(const HoleCommand& hole) {
  if (hole.outline == nullptr) {
    return;
  }
  const Mesh& outline = *hole.outline;
  uint32_t depthBits;
  std::memcpy(&depthBits, &hole.depth, sizeof depthBits);
  const ResourceCache::MeshBuffers* buffers = cache_.Derived(outline, depthBits, [&](Mesh& walls) {
    BuildHoleWalls(outline.vertices(), hole.depth, Color{1, 1, 1, 1}, walls);
  });
  if (buffers == nullptr || buffers->indexCount == 0) {
    return;
  }
  const auto& p = cache_.meshProgram();
  glUniformMatrix4fv(p.model, 1, GL_FALSE, hole.model);
  glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(glm::mat3(1)));
  glUniform1i(p.mode, kModeUnlit);
  glUniform4f(p.color, hole.wallColor.r, hole.wallColor.g, hole.wallColor.b, 1);
  glBindVertexArray(buffers->vao);
  glDrawElements(GL_TRIANGLES, buffers->indexCount, GL_UNSIGNED_INT, nullptr);
  ++drawCalls_;
}

void GlBackend::DrawShadows(const RenderFrame& frame) {
  if (frame.shadows.empty()) {
    return;
  }
  const Mesh* quad = PrimitiveMesh("quad").get();
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1, -2);
  for (const BlobShadow& shadow : frame.shadows) {
    DrawCommand command;
    command.mesh = quad;
    float d = shadow.radius * 2;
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
    DrawMesh(command, kModeShadow);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void GlBackend::DrawTransparent(const RenderFrame& frame) {
  if (frame.transparent.empty()) {
    return;
  }
  // Back to front by the distance of each model's origin from the camera.
  sortScratch_.clear();
  for (size_t i = 0; i < frame.transparent.size(); ++i) {
    const float* m = frame.transparent[i].model;
    Vec3 origin{m[12], m[13], m[14]};
    sortScratch_.push_back({(origin - view_.cameraPosition).SqrLength(), static_cast<int>(i)});
  }
  std::sort(sortScratch_.begin(), sortScratch_.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (const auto& [distance, index] : sortScratch_) {
    const DrawCommand& command = frame.transparent[static_cast<size_t>(index)];
    DrawMesh(command, ModeOf(command.shader));
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void GlBackend::DrawScene(const RenderFrame& frame) {
  if (!ready_ || !view_.hasCamera) {
    return;
  }
  SetFrameUniforms();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  // Triangles wind counter-clockwise around their outward normal in world space; the view
  // matrix mirrors the frame, so on screen front faces turn clockwise.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);

  const bool holes = !frame.holes.empty();
  if (holes) {
    CutHoles(frame);
  }

  // Ground, and its shadows, only outside the holes.
  glEnable(GL_CULL_FACE);
  if (holes) {
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0);
    glStencilFunc(GL_EQUAL, 0, kHoleBit);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  }
  for (const DrawCommand& command : frame.ground) {
    DrawMesh(command, ModeOf(command.shader));
  }
  DrawShadows(frame);

  // The inside of the holes: walls and bottom, seen from any side.
  if (holes) {
    glDisable(GL_CULL_FACE);
    glStencilFunc(GL_EQUAL, static_cast<GLint>(kHoleBit), kHoleBit);
    for (const HoleCommand& hole : frame.holes) {
      DrawHoleWalls(hole);
    }
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_CULL_FACE);
  }

  // Solid things: the depth test hides what is below the ground except through a hole, where
  // no ground was drawn and the walls close the view.
  for (const DrawCommand& command : frame.opaque) {
    DrawMesh(command, ModeOf(command.shader));
  }

  // Trails lie on the ground: blended, over it, both sides.
  if (!frame.lines.empty()) {
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -4);
    for (const DrawCommand& command : frame.lines) {
      DrawMesh(command, kModeLine);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
  }
  DrawTransparent(frame);
  glBindVertexArray(0);
}

void GlBackend::EndFrame() {
  if (ready_) {
    Flush2d();
    glBindVertexArray(0);
    cache_.EvictUnused();
  }
}

// ---- 2D ----

void GlBackend::PushTriangle2d(const float* xy, const float* uv, Color color) {
  for (int i = 0; i < 3; ++i) {
    batch_.insert(batch_.end(), {xy[2 * i], xy[2 * i + 1], uv[2 * i], uv[2 * i + 1], color.r,
                                 color.g, color.b, color.a});
  }
}

// corners and uvs: bottom-left, bottom-right, top-right, top-left.
void GlBackend::PushQuad2d(const float* corners, const float* uvs, Color color) {
  const int order[6] = {0, 1, 2, 0, 2, 3};
  for (int i : order) {
    batch_.insert(batch_.end(), {corners[2 * i], corners[2 * i + 1], uvs[2 * i], uvs[2 * i + 1],
                                 color.r, color.g, color.b, color.a});
  }
}

void GlBackend::Flush2d() {
  if (batch_.empty() || !ready_) {
    batch_.clear();
    return;
  }
  const auto& p = cache_.spriteProgram();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(p.id);
  glUniform2f(p.screenSize, static_cast<float>(view_.width), static_cast<float>(view_.height));
  glUniform1i(p.texture, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, batchTexture_);
  glBindVertexArray(cache_.spriteVao());
  glBindBuffer(GL_ARRAY_BUFFER, cache_.spriteVbo());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(float)),
               batch_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size() / 8));
  ++drawCalls_;
  batch_.clear();
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

void GlBackend::FillRect(const Rect2D& rect, Color color) {
  Image2D image;
  image.rect = rect;
  image.color = color;
  DrawImage(image);
}

void GlBackend::DrawImage(const Image2D& image) {
  if (!ready_) {
    return;
  }
  GLuint texture = cache_.Texture(image.texture);
  if (texture != batchTexture_) {
    Flush2d();
    batchTexture_ = texture;
  }
  const Rect2D& r = image.rect;
  const UvRect& uv = image.uv;
  const float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
  // Texture coordinates of a point of the rectangle (v0 at its top edge).
  auto uvAt = [&](float x, float y, float* out) {
    float fx = r.width != 0 ? (x - r.x) / r.width : 0;
    float fy = r.height != 0 ? (y - r.y) / r.height : 0;
    out[0] = uv.u0 + (uv.u1 - uv.u0) * fx;
    out[1] = uv.v1 + (uv.v0 - uv.v1) * fy;
  };

  if (image.fill == FillMethod::Radial360 && amount < 1) {
    if (amount <= 0) {
      return;
    }
    // Sweep from the top centre; between the rectangle's corners the boundary is straight, so
    // the sector is a fan of exact triangles through each corner it passes.
    const float cx = r.x + r.width * 0.5f, cy = r.y + r.height * 0.5f;
    const float hw = r.width * 0.5f, hh = r.height * 0.5f;
    const float sign = image.clockwise ? -1.0f : 1.0f;  // angles grow counter-clockwise
    const float start = std::numbers::pi_v<float> * 0.5f;
    const float sweep = amount * 2 * std::numbers::pi_v<float>;
    auto boundary = [&](float angle, float* out) {
      float dx = std::cos(angle), dy = std::sin(angle);
      float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f;
      float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f;
      float t = std::min(tx, ty);
      out[0] = cx + dx * t;
      out[1] = cy + dy * t;
    };
    // Corner angles measured along the sweep from the start.
    float stops[6];
    int count = 0;
    stops[count++] = 0;
    const float cornerAngles[4] = {std::atan2(hh, hw), std::atan2(hh, -hw), std::atan2(-hh, -hw),
                                   std::atan2(-hh, hw)};
    float along[4];
    for (int i = 0; i < 4; ++i) {
      float a = (cornerAngles[i] - start) * sign;
      a = std::fmod(a + 4 * std::numbers::pi_v<float>, 2 * std::numbers::pi_v<float>);
      along[i] = a;
    }
    std::sort(along, along + 4);
    for (float a : along) {
      if (a > 0 && a < sweep) {
        stops[count++] = a;
      }
    }
    stops[count++] = sweep;
    float center[2] = {cx, cy}, centerUv[2];
    uvAt(cx, cy, centerUv);
    for (int i = 0; i + 1 < count; ++i) {
      float xy[6], uvs[6];
      xy[0] = center[0];
      xy[1] = center[1];
      boundary(start + sign * stops[i], &xy[2]);
      boundary(start + sign * stops[i + 1], &xy[4]);
      uvs[0] = centerUv[0];
      uvs[1] = centerUv[1];
      uvAt(xy[2], xy[3], &uvs[2]);
      uvAt(xy[4], xy[5], &uvs[4]);
      PushTriangle2d(xy, uvs, image.color);
    }
    return;
  }

  float x0 = r.x, x1 = r.x + r.width;
  if (image.fill == FillMethod::Horizontal && amount < 1) {
    if (image.fromRight) {
      x0 = x1 - r.width * amount;
    } else {
      x1 = x0 + r.width * amount;
    }
  }
  const float y0 = r.y, y1 = r.y + r.height;
  const float corners[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
  float uvs[8];
  for (int i = 0; i < 4; ++i) {
    uvAt(corners[2 * i], corners[2 * i + 1], &uvs[2 * i]);
  }
  PushQuad2d(corners, uvs, image.color);
}

TextureHandle GlBackend::CreateTexture(int width, int height, const uint8_t* rgbaPixels) {
  return cache_.CreateTexture(width, height, rgbaPixels);
}

void GlBackend::UpdateTexture(TextureHandle texture, int x, int y, int width, int height,
                              const uint8_t* rgbaPixels) {
  // Quads already batched with the old pixels are drawn first.
  if (cache_.Texture(texture) == batchTexture_) {
    Flush2d();
  }
  cache_.UpdateTexture(texture, x, y, width, height, rgbaPixels);
}

void GlBackend::DestroyTexture(TextureHandle texture) {
  if (cache_.Texture(texture) == batchTexture_) {
    Flush2d();
    batchTexture_ = 0;
  }
  cache_.DestroyTexture(texture);
}

bool GlBackend::SaveScreenshotPng(const std::string& path) {
  if (!ready_) {
    Log::Error("screenshot \"" + path + "\": the GL back end has no context");
    return false;
  }
  return SaveBackBufferPng(path, view_.width, view_.height);
}

}  // namespace engine::gl
