/*
 * Copies the authored flags onto the camera found on the same object, once, when the component
 * awakes, so a value written to the field later does not reach the camera by itself.
 */
#include "game/view/camera_depth_texture_mode.h"

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/scene/content_origin.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflection.h"

LT_REFLECT(CameraDepthTextureMode, "CameraDepthTextureMode",
           t.Field("depthTextureMode", &CameraDepthTextureMode::depthTextureMode))

void CameraDepthTextureMode::Awake() {
  SetCameraDepthTextureMode();
}

void CameraDepthTextureMode::SetCameraDepthTextureMode() {
  auto* camera = gameObject()->GetComponent<engine::Camera>();
  if (camera == nullptr) {
    // Without a camera the flags have no destination, so the error names this field and nothing is
    // written.
    engine::Log::Error(engine::ContentMessage(
        *this, "depthTextureMode", "expected a Camera on the same object to set it on, got none"));
    return;
  }
  camera->depthTextureMode = depthTextureMode;
}
