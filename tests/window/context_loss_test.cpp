// The GL back end in a real window across a lost context: a frame drawn in a new context after
// OnContextLost / OnContextRestored looks as it did before, its textures included.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/gl/gl_backend.h"
#include "engine/render/mesh.h"
#include "gl_window_test.h"
#include "png_image.h"
#include "window_run.h"

namespace window_test {
namespace {

constexpr int kWidth = 120, kHeight = 200;

// A rectangle in clip space over the upper left quarter of the screen, wound both ways so that
// face culling keeps one of each pair. It lies above world height 0, where the shader darkens
// what sinks into a hole.
std::shared_ptr<engine::Mesh> UpperLeftQuad() {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetVertices({{-1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {-1, 1, 0}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2});
  mesh->RecalculateBounds();
  return mesh;
}

class ContextLoss : public GlWindowTest {
 protected:
  ContextLoss() : GlWindowTest("context loss", kWidth, kHeight) {}

  void SetUp() override {
    GlWindowTest::SetUp();
    if (NotReady()) {
      return;
    }
    const uint8_t red[2 * 2 * 4] = {230, 20, 20, 255, 230, 20, 20, 255,
                                    230, 20, 20, 255, 230, 20, 20, 255};
    texture = backend.CreateTexture(2, 2, red);
    ASSERT_NE(texture, engine::kNoTexture);
  }

  // Clear blue; a green quad through the mesh pass at the upper left; the red texture in a
  // square at the lower right through the 2D pass (origin bottom-left). Returns the frame as read
  // back.
  PngImage Draw(const std::string& name) {
    engine::FrameView view = ClipSpaceView({0.1f, 0.2f, 0.9f, 1});
    engine::RenderFrame frame;
    frame.view = view;
    engine::DrawCommand quad;
    quad.mesh = mesh.get();
    std::copy(kIdentity, kIdentity + 16, quad.model);
    quad.color = {0.1f, 0.85f, 0.2f, 1};
    quad.shader = engine::ShaderKind::Unlit;
    frame.opaque.push_back(quad);

    backend.BeginFrame(view);
    backend.DrawScene(frame);
    engine::Image2D image;
    image.rect = {view.width * 0.6f, view.height * 0.1f, view.width * 0.3f, view.height * 0.3f};
    image.texture = texture;
    backend.DrawImage(image);
    backend.EndFrame();

    return ReadBack(name);
  }

  // The three colours of a frame drawn by Draw, at points away from the edges.
  static void ExpectTheFrame(const PngImage& png, const char* when) {
    ASSERT_GT(png.width(), 0) << when;
    const int w = png.width(), h = png.height();
    const Rgb blue{26, 51, 230}, green{26, 217, 51}, red{230, 20, 20};
    EXPECT_LE(Difference(png.AtFromBottom(w / 4, h * 3 / 4), green), 8) << when << ": the mesh";
    EXPECT_LE(Difference(png.AtFromBottom(w * 3 / 4, h / 4), red), 8) << when << ": the image";
    EXPECT_LE(Difference(png.AtFromBottom(w * 3 / 4, h * 3 / 4), blue), 8) << when << ": the clear";
    EXPECT_LE(Difference(png.AtFromBottom(w / 4, h / 4), blue), 8) << when << ": the clear";
  }

  engine::TextureHandle texture = engine::kNoTexture;
  std::shared_ptr<engine::Mesh> mesh = UpperLeftQuad();
};

TEST_F(ContextLoss, FrameInTheNewContextMatchesTheFrameBefore) {
  ExpectTheFrame(Draw("before"), "before the loss");

  backend.OnContextLost();
  ASSERT_EQ(window.RecreateContext(), "");
  backend.OnContextRestored();

  ExpectTheFrame(Draw("after"), "in the new context");
}

TEST_F(ContextLoss, TexturesMadeWhileTheContextIsGoneShowOnceItIsBack) {
  backend.OnContextLost();
  ASSERT_EQ(window.RecreateContext(), "");
  // A glyph atlas grows while the app is in the background: the back end keeps the pixels.
  const uint8_t white[4] = {255, 255, 255, 255};
  engine::TextureHandle late = backend.CreateTexture(1, 1, white);
  ASSERT_NE(late, engine::kNoTexture);
  const uint8_t red[4] = {230, 20, 20, 255};
  backend.UpdateTexture(late, 0, 0, 1, 1, red);
  backend.OnContextRestored();
  texture = late;

  ExpectTheFrame(Draw("late"), "with a texture made during the loss");
}

// Glyph atlases are white with only their alpha varying; the back end keeps such images in one
// byte a pixel. They still draw as the RGBA they were given, through updates (one that brings
// colour in turns the image back into RGBA) and across a lost context.
TEST_F(ContextLoss, WhiteImagesWithAlphaDrawAsGiven) {
  auto imageColour = [&](const std::string& name) {
    PngImage png = Draw(name);
    return png.AtFromBottom(png.width() * 3 / 4, png.height() / 4);
  };
  auto filled = [](uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 4; ++i) {
      pixels.insert(pixels.end(), {r, g, b, a});
    }
    return pixels;
  };
  const Rgb white{255, 255, 255}, blue{26, 51, 230}, red{230, 20, 20};
  texture = backend.CreateTexture(2, 2, filled(255, 255, 255, 255).data());
  EXPECT_LE(Difference(imageColour("white"), white), 8) << "an opaque white image";

  backend.UpdateTexture(texture, 0, 0, 2, 2, filled(255, 255, 255, 0).data());
  EXPECT_LE(Difference(imageColour("clear"), blue), 8) << "updated to transparent";

  backend.OnContextLost();
  ASSERT_EQ(window.RecreateContext(), "");
  backend.OnContextRestored();
  EXPECT_LE(Difference(imageColour("clear-again"), blue), 8) << "transparent after the loss";

  backend.UpdateTexture(texture, 0, 0, 2, 2, filled(230, 20, 20, 255).data());
  EXPECT_LE(Difference(imageColour("red"), red), 8) << "updated with colour";
}

// Atlases handed over as one byte a pixel (CreateAlphaTexture) draw white at that alpha. The
// back end keeps no copy of them: a lost context takes them, their handles say so, and what
// their maker gives again draws as before. One made while the context is gone waits for it.
TEST_F(ContextLoss, AlphaTexturesDrawWhiteAtTheirAlphaAndGoWithTheContext) {
  auto imageColour = [&](const std::string& name) {
    PngImage png = Draw(name);
    return png.AtFromBottom(png.width() * 3 / 4, png.height() / 4);
  };
  const Rgb white{255, 255, 255}, blue{26, 51, 230};
  const uint8_t opaque[4] = {255, 255, 255, 255}, clear[4] = {0, 0, 0, 0};
  EXPECT_EQ(backend.CreateAlphaTexture(0, 2, opaque), engine::kNoTexture);
  EXPECT_EQ(backend.CreateAlphaTexture(2, 2, nullptr), engine::kNoTexture);
  engine::TextureHandle solid = backend.CreateAlphaTexture(2, 2, opaque);
  const engine::TextureHandle empty = backend.CreateAlphaTexture(2, 2, clear);
  ASSERT_TRUE(backend.TextureAlive(solid));
  ASSERT_TRUE(backend.TextureAlive(empty));
  texture = solid;
  EXPECT_LE(Difference(imageColour("solid"), white), 8);
  texture = empty;
  EXPECT_LE(Difference(imageColour("empty"), blue), 8);

  backend.OnContextLost();
  ASSERT_EQ(window.RecreateContext(), "");
  const engine::TextureHandle late = backend.CreateAlphaTexture(2, 2, opaque);
  backend.OnContextRestored();
  EXPECT_FALSE(backend.TextureAlive(solid));
  EXPECT_FALSE(backend.TextureAlive(empty));
  ASSERT_TRUE(backend.TextureAlive(late)) << "made while the context was gone";
  texture = late;
  EXPECT_LE(Difference(imageColour("late"), white), 8);
  solid = backend.CreateAlphaTexture(2, 2, opaque);
  texture = solid;
  EXPECT_LE(Difference(imageColour("solid-again"), white), 8);
}

}  // namespace
}  // namespace window_test
