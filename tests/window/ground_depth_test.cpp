// The ground in a real window: what stands on it draws over it, and what sinks below ground
// level outside a hole stays hidden under it, whether or not the frame's ground needed the depth
// test.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/gl/gl_backend.h"
#include "engine/render/primitives.h"
#include "gl_window_test.h"
#include "png_image.h"
#include "window_run.h"

namespace window_test {
namespace {

constexpr int kWidth = 160, kHeight = 160;
const Rgb kGround{51, 153, 51}, kBox{230, 26, 26}, kSky{26, 26, 77};

// A unit cube scaled by `size` with its centre at `centre`.
engine::DrawCommand Box(glm::vec3 centre, glm::vec3 size, engine::Color color) {
  engine::DrawCommand command;
  command.mesh = engine::PrimitiveMesh("cube").get();
  const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1), centre), size);
  std::copy_n(glm::value_ptr(model), 16, command.model);
  command.color = color;
  command.shader = engine::ShaderKind::Unlit;
  return command;
}

class GroundDepth : public GlWindowTest {
 protected:
  GroundDepth() : GlWindowTest("ground depth", kWidth, kHeight) {}

  void SetUp() override {
    GlWindowTest::SetUp();
    if (NotReady()) {
      return;
    }
    // Looking down at the origin from above and in front; mirrored in x as the game's camera
    // is, so that outward faces turn clockwise on screen.
    const glm::mat4 look = glm::lookAt(glm::vec3(0, 6, -6), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    view = glm::scale(glm::mat4(1), glm::vec3(-1, 1, 1)) * look;
    projection = glm::perspective(glm::radians(50.0f), 1.0f, 0.1f, 50.0f);
  }

  // Draws the ground (a 20 x 20 slab whose top is at height 0) and `box`; returns the frame.
  PngImage Draw(const engine::DrawCommand& box, const std::string& name) {
    engine::FrameView frameView;
    std::copy_n(glm::value_ptr(view), 16, frameView.view);
    std::copy_n(glm::value_ptr(projection), 16, frameView.projection);
    frameView.clearColor = {0.1f, 0.1f, 0.3f, 1};
    frameView.width = window.drawableWidth();
    frameView.height = window.drawableHeight();
    frameView.hasCamera = true;
    engine::RenderFrame frame;
    frame.view = frameView;
    frame.ground.push_back(Box({0, -0.5f, 0}, {20, 1, 20}, {0.2f, 0.6f, 0.2f, 1}));
    frame.opaque.push_back(box);
    backend.BeginFrame(frameView);
    backend.DrawScene(frame);
    backend.EndFrame();
    return ReadBack(name);
  }

  // The colour of the pixel a world point lands on.
  Rgb At(const PngImage& png, glm::vec3 point) const {
    const glm::vec4 clip = projection * view * glm::vec4(point, 1);
    const float x = (clip.x / clip.w + 1) / 2 * static_cast<float>(png.width());
    const float y = (clip.y / clip.w + 1) / 2 * static_cast<float>(png.height());
    return png.AtFromBottom(static_cast<int>(x), static_cast<int>(y));
  }

  glm::mat4 view{1}, projection{1};
};

TEST_F(GroundDepth, WhatStandsOnTheGroundDrawsOverIt) {
  // A box from height 0 to 1: nothing below ground level, the ground needs no depth test.
  const PngImage png = Draw(Box({0, 0.5f, 0}, {1, 1, 1}, {0.9f, 0.1f, 0.1f, 1}), "standing");
  ASSERT_GT(png.width(), 0);
  EXPECT_FALSE(backend.groundDepthLastFrame());
  EXPECT_LE(Difference(At(png, {0, 0.5f, -0.5f}), kBox), 8) << "the box's near face";
  EXPECT_LE(Difference(At(png, {0, 1, 0}), kBox), 8) << "the box's top";
  EXPECT_LE(Difference(At(png, {2, 0, -2}), kGround), 8) << "the ground beside it";
  EXPECT_LE(Difference(At(png, {0, 0, 19}), kSky), 8) << "the sky beyond the ground";
}

TEST_F(GroundDepth, WhatSinksBelowGroundLevelStaysUnderTheGround) {
  // A box from height -0.8 to 0.2, no hole: only its top shows above the ground.
  const PngImage png = Draw(Box({0, -0.3f, 0}, {1, 1, 1}, {0.9f, 0.1f, 0.1f, 1}), "sinking");
  ASSERT_GT(png.width(), 0);
  EXPECT_TRUE(backend.groundDepthLastFrame());
  EXPECT_LE(Difference(At(png, {0, 0.2f, 0}), kBox), 8) << "the box's top, above ground";
  EXPECT_LE(Difference(At(png, {0, -0.5f, -0.5f}), kGround), 8)
      << "the box's near face below ground level";
}

}  // namespace
}  // namespace window_test
