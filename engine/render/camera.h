#pragma once

#include <cstdint>

#include "engine/core/color.h"
#include "engine/core/vec.h"
#include "engine/render/draw2d.h"
#include "engine/render/ray.h"
#include "engine/scene/component.h"
#include "engine/scene/reflected.h"

namespace engine {

// Which extra depth textures a camera renders for shaders that read them; flags, combined.
enum DepthTextureMode : int32_t {
  DepthTextureNone = 0,
  DepthTextureDepth = 1,
  DepthTextureDepthNormals = 2,
  DepthTextureMotionVectors = 4,
};

// A perspective camera looking along its object's forward (+z), up along its up. It draws into
// `viewport`, a share of engine::Screen (the whole screen by default); its aspect is that of
// the viewport, so a smaller viewport shows the same height of the view in fewer pixels.
class Camera : public Component {
 public:
  LT_REFLECT_DECLARE()

  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;   // world units
  float farClip = 1000;
  Color clearColor{0.53f, 0.8f, 0.95f, 1};
  int32_t depthTextureMode = DepthTextureNone;
  // Shares 0..1 of the screen's width and height, origin bottom-left; set by code (a view that
  // keeps part of the screen for what is drawn over it), not authored.
  Rect2D viewport{0, 0, 1, 1};

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The first enabled camera of the live scenes, in the order they were enabled; nullptr when
  // there is none.
  static Camera* main();

  float aspect() const;
  // The viewport in screen pixels.
  Rect2D PixelViewport() const;
  // The ray from the near plane through a screen point in pixels (origin bottom-left, z
  // ignored). Points off the screen give rays outside the view, by the same projection.
  Ray ScreenPointToRay(Vec3 screenPixels) const;
  // Screen pixels of a world point (z = distance in front of the camera; negative behind it).
  Vec3 WorldToScreenPoint(Vec3 world) const;

  // Column-major matrices for GL: view (world to eye, looking down -z) and projection.
  void ViewMatrix(float out[16]) const;
  void ProjectionMatrix(float out[16]) const;

  // Whether depthTextureMode holds only known flags.
  bool HasValidDepthTextureMode() const { return (depthTextureMode & ~7) == 0; }

  // True once for each value of depthTextureMode the renderer meets, so that a bad value is
  // reported once rather than every frame.
  bool DepthTextureModeChanged() const {
    bool changed = depthTextureMode != reportedDepthTextureMode_;
    reportedDepthTextureMode_ = depthTextureMode;
    return changed;
  }

 private:
  static constexpr int32_t kNoModeSeen = -1;
  mutable int32_t reportedDepthTextureMode_ = kNoModeSeen;
};

}  // namespace engine
