// The GL back end's shading modes in a real window: each mode's program builds in the driver,
// and a mesh of flat faces (lit once a corner) looks as the same mesh lit once a pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/gl/gl_backend.h"
#include "engine/render/gl/shaders.h"
#include "engine/render/mesh.h"
#include "gl_window_test.h"
#include "png_image.h"
#include "window_run.h"

namespace window_test {
namespace {

constexpr int kWidth = 120, kHeight = 200;

// A rectangle in clip space from (-0.8, y0) to (0.8, y1), wound both ways so that face culling
// keeps one of each pair, every corner with one tilted normal. With `oneRoundTriangle`, a
// triangle off screen has a normal of its own on each corner: the mesh is no longer all flat
// faces, and the back end lights it once a pixel.
std::shared_ptr<engine::Mesh> TiltedQuad(float y0, float y1, bool oneRoundTriangle) {
  const engine::Vec3 n = engine::Vec3{0.3f, 0.5f, -0.8f}.Normalized();
  std::vector<engine::Vec3> vertices = {
      {-0.8f, y0, 0}, {0.8f, y0, 0}, {0.8f, y1, 0}, {-0.8f, y1, 0}};
  std::vector<engine::Vec3> normals(4, n);
  std::vector<int> triangles = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
  if (oneRoundTriangle) {
    vertices.insert(vertices.end(), {{3, 3, 0}, {4, 3, 0}, {4, 4, 0}});
    normals.insert(normals.end(), {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    triangles.insert(triangles.end(), {4, 5, 6});
  }
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetVertices(std::move(vertices));
  mesh->SetNormals(std::move(normals));
  mesh->SetTriangles(std::move(triangles));
  mesh->SetColors(std::vector<engine::Color>(mesh->vertices().size(), {0.9f, 0.6f, 0.4f, 1}));
  mesh->RecalculateBounds();
  return mesh;
}

class LitFaces : public GlWindowTest {
 protected:
  LitFaces() : GlWindowTest("lit faces", kWidth, kHeight) {}

  // The pixel at the middle of `mesh`'s rectangle (centre height y, in clip space), drawn lit
  // under a slanted light over a dark clear colour.
  Rgb DrawLit(const engine::Mesh& mesh, float y, const std::string& name) {
    engine::FrameView view = ClipSpaceView({0.05f, 0.05f, 0.1f, 1});
    view.lightDirection = engine::Vec3{-0.4f, -0.8f, 0.45f}.Normalized();
    view.lightColor = {0.5f, 0.4f, 0.3f, 1};
    view.skyColor = {0.55f, 0.6f, 0.7f, 1};
    view.groundColor = {0.3f, 0.25f, 0.2f, 1};
    engine::RenderFrame frame;
    frame.view = view;
    engine::DrawCommand quad;
    quad.mesh = &mesh;
    std::copy(kIdentity, kIdentity + 16, quad.model);
    quad.color = {0.8f, 0.9f, 1, 1};
    quad.shader = engine::ShaderKind::Lit;
    frame.opaque.push_back(quad);
    backend.BeginFrame(view);
    backend.DrawScene(frame);
    backend.EndFrame();

    PngImage png = ReadBack(name);
    if (png.width() == 0) {
      return {};
    }
    return png.AtFromBottom(png.width() / 2, static_cast<int>((y + 1) / 2 * png.height()));
  }
};

TEST_F(LitFaces, EveryShadingModeHasAProgramOfItsOwn) {
  std::set<GLuint> programs;
  for (int mode = 0; mode < engine::gl::kMeshModeCount; ++mode) {
    const GLuint id = backend.cache().meshProgram(mode).id;
    EXPECT_NE(id, 0u) << "mode " << mode;
    GLint linked = GL_FALSE;
    glGetProgramiv(id, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE) << "mode " << mode;
    programs.insert(id);
  }
  EXPECT_EQ(programs.size(), static_cast<size_t>(engine::gl::kMeshModeCount));
}

struct LitCase {
  const char* name;
  float y0, y1;  // the rectangle's rows; world height = clip height here
};

class LitFacesAt : public LitFaces, public ::testing::WithParamInterface<LitCase> {};

TEST_P(LitFacesAt, LitPerVertexOnFlatFacesLooksAsLitPerPixel) {
  const LitCase& c = GetParam();
  auto flat = TiltedQuad(c.y0, c.y1, false);
  auto round = TiltedQuad(c.y0, c.y1, true);
  const float middle = (c.y0 + c.y1) / 2;
  const Rgb perVertex = DrawLit(*flat, middle, "flat");
  const Rgb perPixel = DrawLit(*round, middle, "round");
  ASSERT_TRUE(backend.cache().Upload(*flat)->flatFaces);
  ASSERT_FALSE(backend.cache().Upload(*round)->flatFaces);
  EXPECT_LE(Difference(perVertex, perPixel), 2)
      << "flat (" << perVertex.r << ", " << perVertex.g << ", " << perVertex.b << ") against ("
      << perPixel.r << ", " << perPixel.g << ", " << perPixel.b << ")";
  // Both are lit: neither the clear colour nor the bare vertex colour.
  EXPECT_GT(Difference(perPixel, Rgb{13, 13, 26}), 40);
  EXPECT_GT(Difference(perPixel, Rgb{184, 138, 102}), 20);
}

INSTANTIATE_TEST_SUITE_P(
    Heights, LitFacesAt,
    ::testing::Values(LitCase{"AboveGround", 0.1f, 0.9f},
                      // Sinking into a hole: darkened with depth, once a corner on flat faces.
                      LitCase{"BelowGround", -0.9f, -0.3f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace window_test
