/*
 * Copies an authored flag value to the camera on the same object when the component awakes.
 */
#include "game/view/camera_depth_texture_mode.h"

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflection.h"
#include "engine/ui/object_path.h"

LT_REFLECT(CameraDepthTextureMode, "CameraDepthTextureMode",
           t.Field("depthTextureMode", &CameraDepthTextureMode::depthTextureMode))

void CameraDepthTextureMode::Awake() {
  SetCameraDepthTextureMode();
}

void CameraDepthTextureMode::SetCameraDepthTextureMode() {
  auto* camera = gameObject()->GetComponent<engine::Camera>();
  if (camera == nullptr) {
    engine::Log::Error("CameraDepthTextureMode on \"" + engine::ObjectPath(*gameObject()) +
                       "\": field \"depthTextureMode\": the object has no Camera");
    return;
  }
  // Awake is the only caller, so changing the field afterwards does not reach the camera.
  camera->depthTextureMode = depthTextureMode;
}
