#include "engine/render/gl/gl_backend.h"

#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/render/gl/stencil_bits.h"

namespace engine::gl {
namespace {

void Multiply(const float a[16], const float b[16], float out[16]) {
  glm::mat4 m = glm::make_mat4(a) * glm::make_mat4(b);
  std::memcpy(out, glm::value_ptr(m), sizeof(float) * 16);
}

}  // namespace

GlBackend::GlBackend() {
  batch_.reserve(6 * 8 * 512);
  order_.reserve(1024);
  runs_.reserve(64);
  shadowCommands_.reserve(256);
}

GlBackend::~GlBackend() {
  if (ready_) {
    instances_.Delete();
    cache_.DeleteAll();
  }
}

bool GlBackend::Initialize() {
  ready_ = cache_.Build();
  if (ready_) {
    instances_.Build();
    // Every program is linked: the driver may drop what it keeps for compiling more (a program
    // built later brings it back).
    glReleaseShaderCompiler();
  }
  return ready_;
}

void GlBackend::OnContextLost() {
  cache_.DropAll();
  instances_.Drop();
  ready_ = false;
}

void GlBackend::OnContextRestored() {
  ready_ = cache_.Build();
  if (!ready_) {
    Log::Error("GL back end: the restored context cannot build the shaders");
    return;
  }
  instances_.Build();
}

void GlBackend::BeginFrame(const FrameView& view) {
  view_ = view;
  ++frame_;
  drawCalls_ = 0;
  triangles_ = 0;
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

void GlBackend::DrawScene(const RenderFrame& frame) {
  if (!ready_ || !view_.hasCamera) {
    return;
  }
  SetFrameUniforms();
  if (view_.viewportWidth > 0 && view_.viewportHeight > 0) {
    glViewport(view_.viewportX, view_.viewportY, view_.viewportWidth, view_.viewportHeight);
  }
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
  DrawGroundAndShadows(frame);

  // The inside of the holes: walls and bottom, seen from any side; then the rims around them,
  // on the ground outside every opening, so that overlapping holes read as one opening with
  // one rim.
  if (holes) {
    glDisable(GL_CULL_FACE);
    DrawHoleWalls(frame);
    glStencilFunc(GL_EQUAL, 0, kHoleBit);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    DrawHoleRims(frame);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_CULL_FACE);
  }

  // Solid things: the depth test hides what is below the ground except through a hole, where
  // no ground was drawn and the walls close the view.
  DrawGrouped(frame.opaque);
  // Trails lie on the ground, so not across an opening either.
  if (holes) {
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 0, kHoleBit);
  }
  DrawLines(frame);
  glDisable(GL_STENCIL_TEST);
  DrawTransparent(frame);
  glBindVertexArray(0);
  glViewport(0, 0, view_.width, view_.height);  // the overlays cover the whole screen
}

void GlBackend::EndFrame() {
  if (ready_) {
    Flush2d();
    glBindVertexArray(0);
    cache_.EvictUnused();
  }
}

TextureHandle GlBackend::CreateTexture(int width, int height, const uint8_t* rgbaPixels) {
  return cache_.CreateTexture(width, height, rgbaPixels);
}

TextureHandle GlBackend::CreateAlphaTexture(int width, int height, const uint8_t* alpha) {
  return cache_.CreateAlphaTexture(width, height, alpha);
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
