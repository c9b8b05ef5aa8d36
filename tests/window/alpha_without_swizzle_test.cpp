// Alpha-only images (glyph atlases) on a context without texture swizzle, as WebGL 2 is: the back
// end then uploads them as white RGBA, and they must draw exactly as through the (1, 1, 1, R)
// swizzle of a GL ES 3 context. Both paths draw the same frames here in one context.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/gl/gl_backend.h"
#include "gl_window_test.h"
#include "png_image.h"

namespace window_test {
namespace {

constexpr int kWidth = 96, kHeight = 96;
constexpr int kSide = 8;

class AlphaWithoutSwizzle : public GlWindowTest {
 protected:
  AlphaWithoutSwizzle() : GlWindowTest("alpha without swizzle", kWidth, kHeight) {
    plain.cache().ForceNoTextureSwizzle();
  }

  void SetUp() override {
    GlWindowTest::SetUp();
    if (NotReady()) {
      return;
    }
    ASSERT_TRUE(plain.Initialize());
    ASSERT_TRUE(backend.cache().textureSwizzle()) << "the desktop context has swizzle";
    ASSERT_FALSE(plain.cache().textureSwizzle());
  }

  // An alpha ramp across the image, rows of different slopes, so that a channel mix-up or a
  // row-stride slip shows.
  static std::vector<uint8_t> Ramp() {
    std::vector<uint8_t> alpha(kSide * kSide);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        alpha[y * kSide + x] = static_cast<uint8_t>((x * 32 + y * 7) & 0xff);
      }
    }
    return alpha;
  }

  // The image stretched over the middle of a dark blue frame; the frame as read back.
  PngImage Draw(engine::gl::GlBackend& with, engine::TextureHandle texture,
                const std::string& name) {
    engine::FrameView view = ClipSpaceView({0.05f, 0.1f, 0.4f, 1});
    with.BeginFrame(view);
    with.DrawScene(engine::RenderFrame{});
    engine::Image2D image;
    image.rect = {view.width * 0.125f, view.height * 0.125f, view.width * 0.75f,
                  view.height * 0.75f};
    image.texture = texture;
    image.color = {0.9f, 0.6f, 0.3f, 1};
    with.DrawImage(image);
    with.EndFrame();
    // Read through the back end that drew: the other may have drawn nothing yet.
    const std::string path = (dir.path() / (name + ".png")).string();
    PngImage png;
    std::string error;
    EXPECT_TRUE(with.SaveScreenshotPng(path));
    EXPECT_TRUE(png.Load(path, error)) << error;
    window.Swap();
    return png;
  }

  static void ExpectSamePixels(const PngImage& swizzled, const PngImage& expanded) {
    ASSERT_GT(swizzled.width(), 0);
    ASSERT_EQ(swizzled.width(), expanded.width());
    ASSERT_EQ(swizzled.height(), expanded.height());
    for (int y = 0; y < swizzled.height(); ++y) {
      for (int x = 0; x < swizzled.width(); ++x) {
        ASSERT_EQ(Difference(swizzled.AtFromBottom(x, y), expanded.AtFromBottom(x, y)), 0)
            << "pixel " << x << ", " << y;
      }
    }
  }

  engine::gl::GlBackend plain;
};

TEST_F(AlphaWithoutSwizzle, AlphaTexturesDrawAsThroughTheSwizzle) {
  const std::vector<uint8_t> alpha = Ramp();
  const PngImage swizzled =
      Draw(backend, backend.CreateAlphaTexture(kSide, kSide, alpha.data()), "swizzled");
  const PngImage expanded =
      Draw(plain, plain.CreateAlphaTexture(kSide, kSide, alpha.data()), "expanded");
  // Not red on black: the image is tinted white, so its middle is lighter than the frame.
  const Rgb middle = expanded.AtFromBottom(kWidth / 2, kHeight / 2);
  EXPECT_GT(middle.g, 40);
  ExpectSamePixels(swizzled, expanded);
}

TEST_F(AlphaWithoutSwizzle, UpdatedWhiteImagesDrawAsThroughTheSwizzle) {
  // A white image with alpha, kept in one byte a pixel, then a part of it replaced.
  std::vector<uint8_t> rgba(kSide * kSide * 4, 255);
  const std::vector<uint8_t> alpha = Ramp();
  for (int i = 0; i < kSide * kSide; ++i) {
    rgba[4 * i + 3] = alpha[i];
  }
  std::vector<uint8_t> patch(3 * 2 * 4, 255);
  for (int i = 0; i < 6; ++i) {
    patch[4 * i + 3] = static_cast<uint8_t>(250 - 40 * i);
  }
  auto make = [&](engine::gl::GlBackend& with) {
    const engine::TextureHandle texture = with.CreateTexture(kSide, kSide, rgba.data());
    with.UpdateTexture(texture, 4, 5, 3, 2, patch.data());
    return texture;
  };
  const PngImage swizzled = Draw(backend, make(backend), "updated-swizzled");
  const PngImage expanded = Draw(plain, make(plain), "updated-expanded");
  ExpectSamePixels(swizzled, expanded);
}

TEST_F(AlphaWithoutSwizzle, AlphaTexturesDrawAsBeforeAfterALostContext) {
  const std::vector<uint8_t> alpha = Ramp();
  const PngImage before =
      Draw(plain, plain.CreateAlphaTexture(kSide, kSide, alpha.data()), "before");
  plain.OnContextLost();
  backend.OnContextLost();
  ASSERT_EQ(window.RecreateContext(), "");
  plain.OnContextRestored();
  backend.OnContextRestored();
  // The maker gives its atlas again after a loss (the back end keeps no copy).
  const PngImage after = Draw(plain, plain.CreateAlphaTexture(kSide, kSide, alpha.data()), "after");
  ExpectSamePixels(before, after);
}

}  // namespace
}  // namespace window_test
