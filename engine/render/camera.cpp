/*
 * Keeps the list of enabled cameras and does the perspective arithmetic between world, screen
 * pixels and GL's clip space. The enable, disable and destroy hooks maintain the list that main()
 * reads. The screen conversions and the projection matrix share one field-of-view helper and one
 * viewport, so that a picked point matches what is drawn there.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/transform.h"

namespace engine {

LT_REFLECT(Camera, "Camera",
           t.Field("fieldOfView", &Camera::fieldOfView)
               .Field("nearClip", &Camera::nearClip)
               .Field("farClip", &Camera::farClip)
               .Field("clearColor", &Camera::clearColor)
               .Field("depthTextureMode", &Camera::depthTextureMode);)

namespace {
// Built on first use, so it does not depend on the order of static initialisation. The pointers
// are not owned; a camera has to leave the list before it dies.
std::vector<Camera*>& EnabledCameras() {
  static std::vector<Camera*> cameras;
  return cameras;
}

void Forget(Camera* camera) {
  auto& cameras = EnabledCameras();
  cameras.erase(std::remove(cameras.begin(), cameras.end(), camera), cameras.end());
}

// Dividing by 360 halves the angle and converts it to radians: 60 degrees gives tan(pi / 6), about
// 0.577. The clamp keeps the result above zero and finite.
float TanHalfFov(float fieldOfViewDegrees) {
  float fov = std::clamp(fieldOfViewDegrees, 1.0f, 179.0f);
  return std::tan(fov * std::numbers::pi_v<float> / 360.0f);
}
}  // namespace

void Camera::OnEnable() {
  // Removing first rules out duplicates and puts a re-enabled camera last: with A and B enabled,
  // turning A off and on makes B the main one.
  Forget(this);
  EnabledCameras().push_back(this);
}

void Camera::OnDisable() {
  Forget(this);
}

void Camera::OnDestroy() {
  Forget(this);
}

Camera* Camera::main() {
  auto& cameras = EnabledCameras();
  return cameras.empty() ? nullptr : cameras.front();
}

Rect2D Camera::PixelViewport() const {
  const float w = static_cast<float>(Screen::width());
  const float h = static_cast<float>(Screen::height());
  // A viewport of no size would divide by zero below; it is read as the whole screen.
  if (!(viewport.width > 0 && viewport.height > 0)) {
    return {0, 0, w, h};
  }
  return {viewport.x * w, viewport.y * h, viewport.width * w, viewport.height * h};
}

float Camera::aspect() const {
  const Rect2D pixels = PixelViewport();
  return pixels.width / pixels.height;
}

Ray Camera::ScreenPointToRay(Vec3 screenPixels) const {
  const float tanHalf = TanHalfFov(fieldOfView);
  const Rect2D pixels = PixelViewport();
  // Maps the viewport to -1..1: with x = 0 and a width of 800, pixel 0 gives -1, 400 gives 0 and
  // 800 gives 1.
  const float ndcX = 2 * (screenPixels.x - pixels.x) / pixels.width - 1;
  const float ndcY = 2 * (screenPixels.y - pixels.y) / pixels.height - 1;
  const Transform& t = *transform();
  const Quat rotation = t.rotation();
  // Direction in the camera's frame, scaled so that its forward component is 1.
  const Vec3 local{ndcX * tanHalf * aspect(), ndcY * tanHalf, 1};
  const Vec3 world = rotation * local;
  Ray ray;
  // Uses the direction before it is normalised: its forward part is 1, so multiplying by nearClip
  // lands on the near plane at any angle.
  ray.origin = t.position() + world * nearClip;
  ray.direction = world.Normalized();
  return ray;
}

// The reverse of ScreenPointToRay. Behind the camera the negative z mirrors x and y, so callers
// have to check z before using them.
Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Transform& t = *transform();
  const Vec3 local = t.rotation().Inverse() * (world - t.position());
  const float tanHalf = TanHalfFov(fieldOfView);
  // A point level with the camera has no projection and would divide by almost zero.
  if (std::fabs(local.z) < 1e-6f) {
    return {0, 0, local.z};
  }
  const float ndcX = local.x / (local.z * tanHalf * aspect());
  const float ndcY = local.y / (local.z * tanHalf);
  const Rect2D pixels = PixelViewport();
  return {pixels.x + (ndcX + 1) * 0.5f * pixels.width, pixels.y + (ndcY + 1) * 0.5f * pixels.height,
          local.z};
}

void Camera::ViewMatrix(float out[16]) const {
  const Transform& t = *transform();
  const Quat inv = t.rotation().Inverse();
  const Vec3 p = t.position();
  // The camera's +z (forward) becomes GL's -z, which mirrors the frame so that GL sees a
  // right-handed eye space. r0..r2 are the columns of the world-to-camera rotation.
  const Vec3 r0 = inv * Vec3{1, 0, 0};
  const Vec3 r1 = inv * Vec3{0, 1, 0};
  const Vec3 r2 = inv * Vec3{0, 0, 1};
  const float m[16] = {r0.x, r0.y, -r0.z, 0, r1.x, r1.y, -r1.z, 0,
                       r2.x, r2.y, -r2.z, 0, 0,    0,    0,     1};
  std::copy(m, m + 16, out);
  // Translation column: -R * p with the z row negated.
  Vec3 rp = inv * p;
  // An unrotated camera at (0, 0, -10) gets out[14] = -10, which puts the world origin at eye z
  // -10, ten units ahead along GL's -z.
  out[12] = -rp.x;
  out[13] = -rp.y;
  out[14] = rp.z;
}

void Camera::ProjectionMatrix(float out[16]) const {
  const float tanHalf = TanHalfFov(fieldOfView);
  // These floors keep far beyond near, so f - n below is never zero.
  const float n = std::max(nearClip, 0.001f);
  const float f = std::max(farClip, n * 1.001f);
  std::fill(out, out + 16, 0.0f);
  out[0] = 1 / (tanHalf * aspect());
  out[5] = 1 / tanHalf;
  // With out[11] = -1, w becomes the distance ahead, and depth after the division runs from -1 at
  // the near plane to 1 at the far plane.
  out[10] = -(f + n) / (f - n);
  out[11] = -1;
  out[14] = -2 * f * n / (f - n);
}

}  // namespace engine
