/*
 * Checks that the camera's screen rays, its view and projection matrices and WorldToScreenPoint
 * agree on where a world point lies on screen. The fixture sets up a tilted camera in a fresh
 * scene, and the tests shoot rays through chosen pixels and compare directions or project points
 * back. Screen is static state shared between tests, so it is reset around those that use it.
 * Further tests cover the choice of main camera, the depth texture flags and the screen size
 * limits.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <numbers>

#include "engine/render/screen.h"
#include "engine/scene/runtime.h"

namespace engine {
namespace {

constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::Reset();
    GameObject* object = runtime.activeScene().CreateObject("Camera");
    object->transform().SetPosition({2, 10, -6});
    // Turned about two axes and moved off the origin, so that a swapped axis or a wrong sign shows
    // up in the results.
    object->transform().SetRotation(Quat::Euler(55, 20, 0));
    camera = object->AddComponent<Camera>();
    camera->fieldOfView = 60;
  }
  void TearDown() override { Screen::Reset(); }

  // Where a world point lands on screen through the GL matrices the back end uses.
  Vec3 ProjectWithMatrices(Vec3 world) const {
    float view[16], projection[16];
    camera->ViewMatrix(view);
    camera->ProjectionMatrix(projection);
    // make_mat4 reads the 16 floats column by column, the GL layout, so the point is multiplied on
    // the right: view first, then projection.
    glm::vec4 clip =
        glm::make_mat4(projection) * glm::make_mat4(view) * glm::vec4(world.x, world.y, world.z, 1);
    float w = clip.w;
    // The divide by w gives -1 to 1 across the screen, which is mapped to pixels: 0 becomes (0 +
    // 1) * 0.5 * 750 = 375. Depth is left in the -1 to 1 range.
    return {(clip.x / w + 1) * 0.5f * static_cast<float>(Screen::width()),
            (clip.y / w + 1) * 0.5f * static_cast<float>(Screen::height()), clip.z / w};
  }

  Runtime runtime;
  Camera* camera = nullptr;
};

void ExpectNear(Vec3 a, Vec3 b, float tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(CameraTest, CentrePixelRayRunsAlongTheForwardFromTheNearPlane) {
  // Half of the default 750 x 1335 screen.
  Ray ray = camera->ScreenPointToRay({375, 667.5f, 0});
  Vec3 forward = camera->transform()->forward();
  ExpectNear(ray.direction, forward, 1e-5f);
  ExpectNear(ray.origin, camera->transform()->position() + forward * camera->nearClip, 1e-5f);
}

TEST_F(CameraTest, EdgeAndCornerRaysOpenByTheFieldOfViewAndAspect) {
  const Transform& t = *camera->transform();
  // The field of view of 60 degrees is vertical, so the top edge lies 30 degrees from the forward
  // axis. Sideways the slope shrinks by the aspect: 0.577 * 0.562 = 0.324.
  const float tanHalf = std::tan(30 * kDeg);
  const float aspect = 750.0f / 1335.0f;
  struct Case {
    Vec3 pixel;
    float right, up;  // expected direction components per unit forward
  };
  const Case cases[] = {
      {{375, 1335, 0}, 0, tanHalf},                 // top centre
      {{375, 0, 0}, 0, -tanHalf},                   // bottom centre
      {{0, 0, 0}, -tanHalf * aspect, -tanHalf},     // bottom-left corner (the origin)
      {{750, 1335, 0}, tanHalf * aspect, tanHalf},  // top-right corner
      {{750, 0, 0}, tanHalf * aspect, -tanHalf},    // bottom-right corner
  };
  for (const Case& c : cases) {
    Ray ray = camera->ScreenPointToRay(c.pixel);
    float f = Dot(ray.direction, t.forward());
    // The forward part is the divisor below. Dividing by it turns the unit direction into slopes
    // that compare directly with the tangents.
    ASSERT_GT(f, 0);
    EXPECT_NEAR(Dot(ray.direction, t.right()) / f, c.right, 1e-5f) << c.pixel.x << "," << c.pixel.y;
    EXPECT_NEAR(Dot(ray.direction, t.up()) / f, c.up, 1e-5f) << c.pixel.x << "," << c.pixel.y;
    EXPECT_NEAR(ray.direction.Length(), 1, 1e-5f);
  }
}

TEST_F(CameraTest, RaysFollowTheScreenSizeSetByTheHost) {
  Screen::SetSize(1000, 1000);
  Ray ray = camera->ScreenPointToRay({1000, 500, 0});
  const Transform& t = *camera->transform();
  float f = Dot(ray.direction, t.forward());
  // On a square screen the right edge opens as far as the top one, 0.577. A ray still using the
  // default aspect would give 0.324.
  EXPECT_NEAR(Dot(ray.direction, t.right()) / f, std::tan(30 * kDeg), 1e-5f);
}

TEST_F(CameraTest, GlMatricesProjectEveryRayBackOntoItsPixel) {
  const Vec3 pixels[] = {{375, 667.5f, 0}, {0, 0, 0}, {750, 1335, 0}, {100, 1200, 0}, {600, 30, 0}};
  for (Vec3 pixel : pixels) {
    Ray ray = camera->ScreenPointToRay(pixel);
    // Points at different distances along one ray must land on the same pixel, with a depth inside
    // the clip range.
    for (float distance : {1.0f, 12.0f, 80.0f}) {
      Vec3 projected = ProjectWithMatrices(ray.GetPoint(distance));
      EXPECT_NEAR(projected.x, pixel.x, 0.02f);
      EXPECT_NEAR(projected.y, pixel.y, 0.02f);
      EXPECT_GT(projected.z, -1);
      EXPECT_LT(projected.z, 1);
    }
    // WorldToScreenPoint is a second way to the same pixel and must agree with the matrices.
    Vec3 screen = camera->WorldToScreenPoint(ray.GetPoint(5));
    EXPECT_NEAR(screen.x, pixel.x, 0.02f);
    EXPECT_NEAR(screen.y, pixel.y, 0.02f);
  }
}

TEST_F(CameraTest, PointBehindTheCameraHasNegativeDepth) {
  Vec3 behind = camera->transform()->position() - camera->transform()->forward() * 3;
  // The sign of z is what tells a caller that the point is behind the camera.
  EXPECT_LT(camera->WorldToScreenPoint(behind).z, 0);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraAndFollowsEnabling) {
  EXPECT_EQ(Camera::main(), camera);
  GameObject* other = runtime.activeScene().CreateObject("Other");
  Camera* second = other->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), camera);
  // One camera drops out through its inactive object and the other through its disabled component.
  // Both count, and with neither left main() is null.
  camera->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), second);
  second->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  camera->gameObject()->SetActive(true);
  // Coming back restores the camera as main while the second one stays disabled.
  EXPECT_EQ(Camera::main(), camera);
}

TEST(DepthTextureMode, FlagsCombineAndUnknownBitsAreRejected) {
  Camera camera;
  for (int mode : {0, 1, 2, 4, 1 | 4, 2 | 4, 7}) {
    camera.depthTextureMode = mode;
    EXPECT_TRUE(camera.HasValidDepthTextureMode()) << mode;
  }
  // The flags are 1, 2 and 4, so valid modes run from 0 to 7. 8 and 16 are single unknown bits,
  // and -1 has every bit set.
  for (int mode : {8, 16, -1}) {
    camera.depthTextureMode = mode;
    EXPECT_FALSE(camera.HasValidDepthTextureMode()) << mode;
  }
}

TEST(ScreenSize, DefaultsToPortraitAndRefusesEmptySizes) {
  Screen::Reset();
  EXPECT_EQ(Screen::width(), 750);
  EXPECT_EQ(Screen::height(), 1335);
  Screen::SetSize(0, -4);
  // Sizes below one are raised to 1 and not ignored, so the height can serve as a divisor for the
  // aspect.
  EXPECT_EQ(Screen::width(), 1);
  EXPECT_EQ(Screen::height(), 1);
  Screen::SetSize(400, 800);
  Rect2D safe = Screen::safeArea();
  EXPECT_EQ(safe.width, 400);
  EXPECT_EQ(safe.height, 800);
  // There is no fixture here to restore the default size for later tests.
  Screen::Reset();
}

}  // namespace
}  // namespace engine
