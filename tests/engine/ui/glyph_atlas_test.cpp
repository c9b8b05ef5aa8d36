// Glyph atlases: one byte a pixel in memory, cut to their rows of glyphs, ASCII unless a text
// holds later letters.
#include <gtest/gtest.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "engine/ui/ui_resources.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine {
namespace {

// Keeps the pixels handed to it, so that a test can look at what the back end gets. Alpha
// textures take Draw2D's own path, which hands them on as RGBA.
class CapturingDraw : public test::RecordingDraw {
 public:
  TextureHandle CreateTexture(int width, int height, const uint8_t* pixels) override {
    if (pixels != nullptr && width > 0 && height > 0) {
      rgba.emplace_back(pixels, pixels + static_cast<size_t>(width) * height * 4);
    }
    return RecordingDraw::CreateTexture(width, height, pixels);
  }
  std::vector<std::vector<uint8_t>> rgba;
};

// A back end that takes one byte a pixel.
class AlphaCapturingDraw : public test::RecordingDraw {
 public:
  TextureHandle CreateAlphaTexture(int width, int height, const uint8_t* pixels) override {
    alpha.emplace_back(pixels, pixels + static_cast<size_t>(width) * height);
    return RecordingDraw::CreateTexture(width, height, pixels);
  }
  bool TextureAlive(TextureHandle texture) const override { return texture > lostBelow; }
  std::vector<std::vector<uint8_t>> alpha;
  TextureHandle lostBelow = 0;  // handles up to this one went with a lost context
};

class GlyphAtlasTest : public test::UiTest {
 protected:
  GlyphAtlasTest() : ui(UiSystem::Install(runtime, "")) {}
  UiBakedFont* Bake(int pixelHeight, bool latin1) {
    return ui.resources().Font(Text::kDefaultFont, pixelHeight, "test", nullptr, latin1);
  }
  UiSystem& ui;
};

TEST_F(GlyphAtlasTest, EveryGlyphLiesInsideItsAtlasAndTheAtlasEndsAtItsLastRow) {
  for (int pixelHeight : {8, 17, 32, 64, 120, 300}) {
    for (bool latin1 : {false, true}) {
      SCOPED_TRACE("pixel height " + std::to_string(pixelHeight) + (latin1 ? ", latin1" : ""));
      UiBakedFont* font = Bake(pixelHeight, latin1);
      ASSERT_NE(font, nullptr);
      const UiBitmap& atlas = font->atlas;
      EXPECT_TRUE(atlas.alphaOnly);
      ASSERT_EQ(atlas.pixels.size(), static_cast<size_t>(atlas.width) * atlas.height);
      int lowest = 0;
      const uint32_t last =
          UiBakedFont::kFirstChar + (latin1 ? UiBakedFont::kCharCount : UiBakedFont::kAsciiCount);
      for (uint32_t cp = UiBakedFont::kFirstChar; cp < last; ++cp) {
        const UiGlyph& g = font->Glyph(cp);
        EXPECT_LE(g.x1, atlas.width) << "U+" << std::hex << cp;
        EXPECT_LE(g.y1, atlas.height) << "U+" << std::hex << cp;
        lowest = std::max<int>(lowest, g.y1);
      }
      // A row or two of padding below the lowest glyph, no more.
      EXPECT_LE(atlas.height - lowest, 2);
      // Something was drawn near the bottom: the crop did not cut the glyphs off.
      const auto bottom = atlas.pixels.begin() + static_cast<long>(lowest - 1) * atlas.width;
      EXPECT_TRUE(std::any_of(bottom, bottom + atlas.width, [](uint8_t a) { return a != 0; }));
    }
  }
}

// The atlas is baked only as tall as its rows: the glyphs must land where a bake into the
// whole square of the same width puts them, pixel for pixel, or the text would change.
TEST_F(GlyphAtlasTest, AtlasesMatchTheBakeIntoTheWholeSquareCutToTheSameRows) {
  std::ifstream file(ui.resources().Locate(Text::kDefaultFont), std::ios::binary);
  ASSERT_TRUE(file) << "the default font is not in the content";
  const std::vector<uint8_t> ttf{std::istreambuf_iterator<char>(file), {}};
  for (int pixelHeight : {8, 17, 40, 120, 300}) {
    for (bool latin1 : {false, true}) {
      SCOPED_TRACE("pixel height " + std::to_string(pixelHeight) + (latin1 ? ", latin1" : ""));
      UiBakedFont* font = Bake(pixelHeight, latin1);
      ASSERT_NE(font, nullptr);
      const int side = font->atlas.width;
      std::vector<uint8_t> square(static_cast<size_t>(side) * side);
      std::vector<stbtt_bakedchar> chars(static_cast<size_t>(font->charCount));
      const int rows =
          stbtt_BakeFontBitmap(ttf.data(), 0, static_cast<float>(pixelHeight), square.data(), side,
                               side, UiBakedFont::kFirstChar, font->charCount, chars.data());
      ASSERT_EQ(rows, font->atlas.height);
      square.resize(static_cast<size_t>(side) * rows);
      EXPECT_TRUE(square == font->atlas.pixels) << "the pixels differ";
      for (int i = 0; i < font->charCount; ++i) {
        const UiGlyph& g = font->Glyph(static_cast<uint32_t>(UiBakedFont::kFirstChar + i));
        const stbtt_bakedchar& c = chars[static_cast<size_t>(i)];
        ASSERT_TRUE(g.x0 == c.x0 && g.y0 == c.y0 && g.x1 == c.x1 && g.y1 == c.y1) << "glyph " << i;
      }
      if (side > 256) {
        // The next smaller square would not have held the glyphs.
        std::vector<uint8_t> smaller(static_cast<size_t>(side / 2) * (side / 2));
        EXPECT_LE(stbtt_BakeFontBitmap(ttf.data(), 0, static_cast<float>(pixelHeight),
                                       smaller.data(), side / 2, side / 2, UiBakedFont::kFirstChar,
                                       font->charCount, chars.data()),
                  0);
      }
    }
  }
}

TEST_F(GlyphAtlasTest, TheBackEndGetsTheAtlasAsWhitePixelsWithItsCoverageAsAlpha) {
  UiBakedFont* font = Bake(40, false);
  ASSERT_NE(font, nullptr);
  const std::vector<uint8_t> coverage = font->atlas.pixels;
  CapturingDraw draw;
  TextureHandle texture = UiResources::Texture(font->atlas, draw);
  ASSERT_NE(texture, kNoTexture);
  ASSERT_EQ(draw.rgba.size(), 1u);
  ASSERT_EQ(draw.textureSizes[0].width, font->atlas.width);
  ASSERT_EQ(draw.textureSizes[0].height, font->atlas.height);
  const std::vector<uint8_t>& rgba = draw.rgba[0];
  ASSERT_EQ(rgba.size(), coverage.size() * 4);
  size_t covered = 0;
  for (size_t i = 0; i < coverage.size(); ++i) {
    ASSERT_EQ(rgba[i * 4], 255);
    ASSERT_EQ(rgba[i * 4 + 1], 255);
    ASSERT_EQ(rgba[i * 4 + 2], 255);
    ASSERT_EQ(rgba[i * 4 + 3], coverage[i]) << "pixel " << i;
    covered += coverage[i] != 0 ? 1 : 0;
  }
  EXPECT_GT(covered, 0u);
  EXPECT_TRUE(font->atlas.pixels.empty()) << "the UI kept its copy once the texture held it";
  EXPECT_EQ(UiResources::Texture(font->atlas, draw), texture);
  EXPECT_EQ(draw.rgba.size(), 1u) << "the same Draw2D was given the atlas again";
}

TEST_F(GlyphAtlasTest, AnotherDrawGetsTheSameAtlasBakedAgainFromTheFont) {
  UiBakedFont* font = Bake(40, true);
  ASSERT_NE(font, nullptr);
  const std::vector<uint8_t> coverage = font->atlas.pixels;
  AlphaCapturingDraw first, second;
  ASSERT_NE(UiResources::Texture(font->atlas, first), kNoTexture);
  ASSERT_TRUE(font->atlas.pixels.empty());
  ASSERT_NE(UiResources::Texture(font->atlas, second), kNoTexture);
  ASSERT_EQ(first.alpha.size(), 1u);
  ASSERT_EQ(second.alpha.size(), 1u);
  EXPECT_EQ(first.alpha[0], coverage);
  EXPECT_EQ(second.alpha[0], coverage);
  EXPECT_TRUE(font->atlas.pixels.empty());
}

TEST_F(GlyphAtlasTest, AnAtlasLostWithItsContextIsBakedAgainOnItsNextUse) {
  UiBakedFont* font = Bake(32, false);
  ASSERT_NE(font, nullptr);
  const std::vector<uint8_t> coverage = font->atlas.pixels;
  AlphaCapturingDraw draw;
  const TextureHandle first = UiResources::Texture(font->atlas, draw);
  EXPECT_EQ(UiResources::Texture(font->atlas, draw), first);
  draw.lostBelow = first;
  const TextureHandle second = UiResources::Texture(font->atlas, draw);
  EXPECT_NE(second, first);
  ASSERT_EQ(draw.alpha.size(), 2u);
  EXPECT_EQ(draw.alpha[1], coverage);
  EXPECT_EQ(UiResources::Texture(font->atlas, draw), second);
}

TEST_F(GlyphAtlasTest, LettersFromU0080UpComeFromALargerBakeMadeWhenATextFirstHoldsThem) {
  GameObject* canvas = MakeCanvas("Canvas");
  auto* text = MakeBox(canvas, "Label", {375, 600}, {600, 200})->AddComponent<Text>();
  text->fontSize = 40;
  text->text = "?A";
  test::RecordingDraw draw;
  draw.images.clear();
  ui.Draw(draw);
  ASSERT_EQ(draw.images.size(), 2u);
  ASSERT_EQ(draw.textureSizes.size(), 1u);
  const UvRect question = draw.images[0].uv;
  const TextureHandle ascii = draw.images[0].texture;

  // "é" in UTF-8, then the question mark a missing glyph would be drawn as.
  text->text = "\xC3\xA9?";
  draw.images.clear();
  ui.Draw(draw);
  ASSERT_EQ(draw.images.size(), 2u);
  ASSERT_EQ(draw.textureSizes.size(), 2u) << "no second atlas for the later letter";
  EXPECT_NE(draw.images[0].texture, ascii);
  EXPECT_EQ(draw.images[0].texture, draw.images[1].texture);
  const UvRect accented = draw.images[0].uv;
  EXPECT_FALSE(accented.u0 == draw.images[1].uv.u0 && accented.v0 == draw.images[1].uv.v0)
      << "the later letter was drawn as '?'";

  // Back to ASCII: the first atlas again, nothing baked anew.
  text->text = "?";
  draw.images.clear();
  ui.Draw(draw);
  ASSERT_EQ(draw.images.size(), 1u);
  EXPECT_EQ(draw.images[0].texture, ascii);
  EXPECT_EQ(draw.images[0].uv.u0, question.u0);
  EXPECT_EQ(draw.textureSizes.size(), 2u);
}

}  // namespace
}  // namespace engine
