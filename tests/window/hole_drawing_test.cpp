// Holes in a real window, seen from straight above: the opening drawn is exactly the outline
// the rules test (a concave loop whose strip of triangles reaches outside it included), its rim
// lies on the ground just outside it, and two overlapping holes show one opening with one rim.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/gl/gl_backend.h"
#include "engine/render/mesh.h"
#include "engine/render/primitives.h"
#include "game/geometry/hole_mesh.h"
#include "game/geometry/point_in_area.h"
#include "gl_window_test.h"
#include "png_image.h"

namespace window_test {
namespace {

constexpr int kSize = 200;
constexpr float kHalfView = 3;  // world units from the centre to each edge of the window
constexpr float kRim = 0.15f;
const Rgb kGround{51, 153, 51};
const engine::Color kRimColor{1, 1, 1, 1};

// The hole mesh as the hole system builds it: the outline's points, the strip's triangles.
std::unique_ptr<engine::Mesh> HoleOutline(const std::vector<engine::Vec3>& loop) {
  auto mesh = std::make_unique<engine::Mesh>();
  const std::vector<engine::Vec3> outline = HoleMesh::Flatten(loop);
  mesh->SetVertices(outline);
  mesh->SetTriangles(HoleMesh::Triangles(static_cast<int>(outline.size())));
  mesh->SetNormals(HoleMesh::Normals(outline, HoleMesh::OrientationSign(outline)));
  mesh->RecalculateBounds();
  return mesh;
}

// Ground-plane distance from (x, z) to the outline's edges.
float DistanceToOutline(const std::vector<engine::Vec3>& outline, float x, float z) {
  float best = 1e9f;
  for (size_t i = 0; i < outline.size(); ++i) {
    const engine::Vec3 a = outline[i], b = outline[(i + 1) % outline.size()];
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float length2 = dx * dx + dz * dz;
    const float t =
        length2 > 0 ? std::clamp(((x - a.x) * dx + (z - a.z) * dz) / length2, 0.0f, 1.0f) : 0;
    best = std::min(best, std::hypot(x - (a.x + t * dx), z - (a.z + t * dz)));
  }
  return best;
}

class HoleDrawing : public GlWindowTest {
 protected:
  HoleDrawing() : GlWindowTest("hole drawing", kSize, kSize) {}

  // Draws the ground with `loops` cut into it and reads the frame back.
  PngImage Draw(const std::vector<std::vector<engine::Vec3>>& loops, const std::string& name) {
    // Straight down on the origin, +x to the right of the window and +z up it, as the
    // game's camera mirrors its frame.
    const glm::mat4 look = glm::lookAt(glm::vec3(0, 10, 0), glm::vec3(0, 0, 0), glm::vec3(0, 0, 1));
    const glm::mat4 view = glm::scale(glm::mat4(1), glm::vec3(-1, 1, 1)) * look;
    const glm::mat4 projection =
        glm::ortho(-kHalfView, kHalfView, -kHalfView, kHalfView, 0.1f, 50.0f);
    engine::FrameView frameView;
    std::copy_n(glm::value_ptr(view), 16, frameView.view);
    std::copy_n(glm::value_ptr(projection), 16, frameView.projection);
    frameView.clearColor = {0.1f, 0.1f, 0.3f, 1};
    frameView.width = window.drawableWidth();
    frameView.height = window.drawableHeight();
    frameView.hasCamera = true;

    engine::RenderFrame frame;
    frame.view = frameView;
    engine::DrawCommand ground;
    ground.mesh = engine::PrimitiveMesh("cube").get();
    const glm::mat4 slab =
        glm::scale(glm::translate(glm::mat4(1), glm::vec3(0, -0.5f, 0)), glm::vec3(20, 1, 20));
    std::copy_n(glm::value_ptr(slab), 16, ground.model);
    ground.color = {0.2f, 0.6f, 0.2f, 1};
    ground.shader = engine::ShaderKind::Unlit;
    frame.ground.push_back(ground);
    meshes_.clear();
    for (const auto& loop : loops) {
      meshes_.push_back(HoleOutline(loop));
      engine::HoleCommand hole;
      hole.outline = meshes_.back().get();
      std::copy_n(kIdentity, 16, hole.model);
      hole.wallColor = {0.45f, 0.33f, 0.24f, 1};
      hole.rimWidth = kRim;
      hole.rimColor = kRimColor;
      frame.holes.push_back(hole);
    }
    backend.BeginFrame(frameView);
    backend.DrawScene(frame);
    backend.EndFrame();
    return ReadBack(name);
  }

  // The ground point under the centre of pixel (x, y), counted from the bottom left.
  static engine::Vec3 GroundAt(const PngImage& png, int x, int y) {
    const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(png.width());
    const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(png.height());
    return {(2 * u - 1) * kHalfView, 0, (2 * v - 1) * kHalfView};
  }

  static bool IsRim(Rgb c) { return c.r > 230 && c.g > 230 && c.b > 230; }
  static bool IsGround(Rgb c) { return Difference(c, kGround) <= 8; }

  std::vector<std::unique_ptr<engine::Mesh>> meshes_;
};

// A "C" drawn as the loop test sends it (first point again at the end): its notch is outside
// the outline, though the strip of triangles over it covers it.
std::vector<engine::Vec3> CLoop() {
  return {{-2, 0, -2}, {2, 0, -2}, {2, 0, -1}, {-1, 0, -1}, {-1, 0, 1},
          {2, 0, 1},   {2, 0, 2},  {-2, 0, 2}, {-2, 0, -2}};
}

TEST_F(HoleDrawing, AConcaveLoopIsOpenExactlyWhereTheInsideTestSaysAndRimmedOutsideIt) {
  const std::vector<engine::Vec3> loop = CLoop();
  const PngImage png = Draw({loop}, "concave");
  ASSERT_GT(png.width(), 0);
  const std::vector<engine::Vec3> outline = HoleMesh::Flatten(loop);
  int open = 0, ground = 0, rim = 0, wrong = 0;
  const float pixel = 2 * kHalfView / static_cast<float>(png.width());
  for (int y = 0; y < png.height(); ++y) {
    for (int x = 0; x < png.width(); ++x) {
      const engine::Vec3 at = GroundAt(png, x, y);
      const float edge = DistanceToOutline(outline, at.x, at.z);
      if (edge < 1.5f * pixel || std::fabs(edge - kRim) < 1.5f * pixel) {
        continue;  // edge pixels are blended either way
      }
      const Rgb c = png.AtFromBottom(x, y);
      const bool inside = PointInArea::IsInside(outline, at, {0, 1, 0});
      if (inside) {
        const bool ok = !IsGround(c) && !IsRim(c);
        open += ok ? 1 : 0;
        wrong += ok ? 0 : 1;
      } else if (edge < kRim) {
        rim += IsRim(c) ? 1 : 0;
        wrong += IsRim(c) ? 0 : 1;
      } else {
        ground += IsGround(c) ? 1 : 0;
        wrong += IsGround(c) ? 0 : 1;
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "pixels drawn otherwise than the inside test decides";
  EXPECT_GT(open, 1000);
  EXPECT_GT(rim, 300);
  EXPECT_GT(ground, 1000);
  // In the notch, under the strip's triangle (-2, 2), (-1, -1), (2, 2): ground.
  const float pixelsPerUnit = static_cast<float>(kSize) / (2 * kHalfView);
  EXPECT_TRUE(IsGround(png.AtFromBottom(static_cast<int>((kHalfView + 0.5f) * pixelsPerUnit),
                                        static_cast<int>((kHalfView + 0.6f) * pixelsPerUnit))));
}

TEST_F(HoleDrawing, TwoOverlappingHolesShowOneOpeningWithOneRim) {
  auto square = [](float cx, float cz) {
    return std::vector<engine::Vec3>{{cx - 1, 0, cz - 1},
                                     {cx + 1, 0, cz - 1},
                                     {cx + 1, 0, cz + 1},
                                     {cx - 1, 0, cz + 1},
                                     {cx - 1, 0, cz - 1}};
  };
  const auto a = square(-0.6f, 0), b = square(0.6f, 0);
  const PngImage png = Draw({a, b}, "overlapping");
  ASSERT_GT(png.width(), 0);
  const auto fa = HoleMesh::Flatten(a), fb = HoleMesh::Flatten(b);
  int rimInside = 0, open = 0;
  for (int y = 0; y < png.height(); ++y) {
    for (int x = 0; x < png.width(); ++x) {
      const engine::Vec3 at = GroundAt(png, x, y);
      if (PointInArea::IsInside(fa, at, {0, 1, 0}) || PointInArea::IsInside(fb, at, {0, 1, 0})) {
        const Rgb c = png.AtFromBottom(x, y);
        rimInside += IsRim(c) ? 1 : 0;
        open += IsGround(c) ? 0 : 1;
      }
    }
  }
  EXPECT_EQ(rimInside, 0) << "a rim is drawn across the shared opening";
  EXPECT_GT(open, 3000);
  // One rim round the outside of both, above and below where they meet.
  const int middle = kSize / 2;
  const float pixelsPerUnit = static_cast<float>(kSize) / (2 * kHalfView);
  const int top = middle + static_cast<int>((1 + kRim / 2) * pixelsPerUnit);
  EXPECT_TRUE(IsRim(png.AtFromBottom(middle, top)));
}

}  // namespace
}  // namespace window_test
