#pragma once

#include <cstdint>

#include "engine/scene/component.h"
#include "engine/scene/reflected.h"

// Gives the camera on its object the authored depth-texture flags (engine::DepthTextureMode:
// none 0, depth 1, depth and normals 2, motion vectors 4, combined), for shaders that read them.
class CameraDepthTextureMode : public engine::Component {
 public:
  LT_REFLECT_DECLARE()

  int32_t depthTextureMode = 0;

  void Awake() override;

 private:
  // An object without a camera is left alone with an error line naming it.
  void SetCameraDepthTextureMode();
};
