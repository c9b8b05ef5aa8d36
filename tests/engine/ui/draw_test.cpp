/*
 * Checks the 2D calls that the UI makes from its canvases: their order, pixel rectangles, fills,
 * slices, glyphs and textures, and the errors for files it cannot use. Most tests call Install,
 * which sets the ui pointer that Draw needs, build canvases and boxes, and then look at the images
 * the recording drawer kept. Draw drops the images of the previous call but keeps the list of
 * texture sizes, so that list counts the textures made over the whole test. The last test runs
 * whole frames through a renderer back end instead.
 */
#include <stb_image_write.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/render_world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine {
namespace {

using test::Describe;
using test::SameRect;
using ::testing::HasSubstr;

// A content folder of its own, removed afterwards.
class TempContent {
 public:
  // The process id keeps test processes that run at the same time apart, and the counter keeps
  // several folders of one process apart.
  TempContent()
      : path_(std::filesystem::temp_directory_path() /
              ("looptrap_ui_" + std::to_string(getpid()) + "_" + std::to_string(++count_))) {
    // Made up front because opening a file for writing does not create its folder.
    std::filesystem::create_directories(path_ / "sprites");
  }
  ~TempContent() {
    // With an error code the removal reports failure instead of throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }
  // The name is relative to the content folder, and its folder must exist already. Binary mode
  // keeps the bytes as given on every platform.
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }

 private:
  static inline int count_ = 0;
  std::filesystem::path path_;
};

class DrawTest : public test::UiTest {
 protected:
  void Install(const std::string& contentRoot = "") {
    ui = &UiSystem::Install(runtime, contentRoot);
  }

  // Returns the recorder's own list, so a reference kept by a test shows the newest drawing after
  // the next call. Copy the list to compare two drawings.
  std::vector<Image2D>& Draw() {
    draw.images.clear();
    ui->Draw(draw);
    return draw.images;
  }

  // Null until Install has run, so Draw must not be called before it.
  UiSystem* ui = nullptr;
  test::RecordingDraw draw;
};

TEST_F(DrawTest, CanvasesDrawInSortingOrderParentsBeforeChildren) {
  Install();
  // Made first but with the higher sorting order, so its images come last.
  GameObject* top = MakeCanvas("Top", 5);
  GameObject* bottom = MakeCanvas("Bottom", -1);
  GameObject* panel = MakeBox(bottom, "Panel", {100, 100}, {100, 100});
  panel->AddComponent<Image>()->color = {1, 0, 0, 1};
  // The child's centre lies 10 units in from the panel's lower-left corner at (50, 50), so at (60,
  // 60). Half its size of 20 leads back to (50, 50).
  MakeBox(panel, "Child", {10, 10}, {20, 20})->AddComponent<Image>()->color = {0, 1, 0, 1};
  MakeBox(top, "Over", {0, 0}, {10, 10})->AddComponent<Image>()->color = {0, 0, 1, 1};
  GameObject* off = MakeBox(top, "Off", {0, 0}, {10, 10});
  off->AddComponent<Image>();
  off->SetActive(false);
  // Fully transparent, so it is left out, as is the inactive object above. Three of the five
  // images remain.
  MakeBox(top, "Clear", {0, 0}, {10, 10})->AddComponent<Image>()->color.a = 0;

  std::vector<Image2D>& images = Draw();
  ASSERT_EQ(images.size(), 3u);
  EXPECT_EQ(images[0].color, (Color{1, 0, 0, 1}));
  EXPECT_TRUE(SameRect(images[0].rect, {50, 50, 100, 100})) << Describe(images[0].rect);
  EXPECT_EQ(images[1].color, (Color{0, 1, 0, 1}));
  // Inside the panel: its lower-left corner plus the child's offsets.
  EXPECT_TRUE(SameRect(images[1].rect, {50, 50, 20, 20})) << Describe(images[1].rect);
  EXPECT_EQ(images[2].color, (Color{0, 0, 1, 1}));
}

TEST_F(DrawTest, FilledImagesPassTheirFillAndEmptyFillsDrawNothing) {
  Install();
  GameObject* canvas = MakeCanvas("Canvas");
  auto* gauge = MakeBox(canvas, "Gauge", {375, 600}, {400, 40})->AddComponent<Image>();
  gauge->fillMethod = Image::FillHorizontal;
  gauge->fillOrigin = Image::OriginRight;
  // Beyond the full amount on purpose: the drawer must be given 1.
  gauge->fillAmount = 1.7f;
  std::vector<Image2D>& images = Draw();
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].fill, FillMethod::Horizontal);
  EXPECT_EQ(images[0].fillAmount, 1.0f);
  EXPECT_TRUE(images[0].fromRight);
  gauge->fillAmount = 0;
  // A fill of zero gives no draw call at all, not one with an empty rectangle.
  EXPECT_TRUE(Draw().empty());
  gauge->fillMethod = Image::FillRadial360;
  gauge->fillAmount = 0.25f;
  ASSERT_EQ(Draw().size(), 1u);
  EXPECT_EQ(draw.images[0].fill, FillMethod::Radial360);
}

TEST_F(DrawTest, RoundedRectanglesKeepTheirCornerRadiusInNineSlices) {
  Install();
  GameObject* canvas = MakeCanvas("Canvas");
  AddPhoneScaler(canvas);
  Screen::SetSize(1500, 2670);  // scale 2
  auto* image = MakeBox(canvas, "Button", {375, 300}, {300, 100})->AddComponent<Image>();
  image->sprite = Image::kRoundedRect;
  image->cornerRadius = 20;
  std::vector<Image2D>& images = Draw();
  // The slices go row by row from the lower left: 0 is the lower-left corner, 4 the middle and 8
  // the upper-right corner.
  ASSERT_EQ(images.size(), 9u);
  // Pixels: 600 x 200 from (450, 500); corners of 40 pixels.
  EXPECT_TRUE(SameRect(images[0].rect, {450, 500, 40, 40})) << Describe(images[0].rect);
  // The middle is what the corners leave: 600 - 2 * 40 = 520 wide and 200 - 2 * 40 = 120 high. The
  // last corner starts at 450 + 600 - 40 = 1010 and 500 + 200 - 40 = 660.
  EXPECT_TRUE(SameRect(images[4].rect, {490, 540, 520, 120})) << Describe(images[4].rect);
  EXPECT_TRUE(SameRect(images[8].rect, {1010, 660, 40, 40})) << Describe(images[8].rect);
  for (const Image2D& slice : images) {
    EXPECT_NE(slice.texture, kNoTexture);
  }
  // The lower-left slice shows the sprite's lower-left quarter (rows count from the top).
  EXPECT_EQ(images[0].uv.u0, 0);
  EXPECT_EQ(images[0].uv.v0, 0.5f);
  EXPECT_EQ(images[0].uv.v1, 1);
  ASSERT_EQ(draw.textureSizes.size(), 1u);  // made once, reused by every slice
}

TEST_F(DrawTest, PngSpritesComeFromTheContentRootAndBadOnesAreReportedOnce) {
  TempContent content;
  // Two rows of three pixels with four bytes each, so a row takes the 12 bytes passed as the
  // stride below.
  const uint8_t pixels[2 * 3 * 4] = {255, 0,   0,   255, 0, 255, 0, 255, 0, 0, 255, 255,
                                     255, 255, 255, 255, 0, 0,   0, 255, 9, 9, 9,   9};
  // The writer returns 0 on failure. The test stops there, since the good sprite depends on this
  // file.
  ASSERT_NE(stbi_write_png((content.path() / "sprites/ok.png").c_str(), 3, 2, 4, pixels, 12), 0);
  // This file exists but cannot be decoded, which gives a different message from a file that is
  // not there.
  content.Write("sprites/bad.png", "not a png at all");
  Install(content.path().string());
  // Set up before the first Draw, which is when the sprites are loaded and the errors reported.
  test::ErrorLog errors;

  GameObject* canvas = MakeCanvas("Canvas");
  MakeBox(canvas, "Good", {100, 100}, {50, 50})->AddComponent<Image>()->sprite = "sprites/ok.png";
  auto* bad = MakeBox(canvas, "Bad", {300, 100}, {50, 50})->AddComponent<Image>();
  bad->sprite = "sprites/bad.png";
  auto* missing = MakeBox(canvas, "Missing", {300, 300}, {50, 50})->AddComponent<Image>();
  missing->sprite = "sprites/none.png";
  auto* escaping = MakeBox(canvas, "Escaping", {300, 500}, {50, 50})->AddComponent<Image>();
  // Leads out of the content root and is refused for that, with a message of its own.
  escaping->sprite = "../outside.png";

  std::vector<Image2D>& images = Draw();
  // The second frame refills the list that images refers to, so it holds four images again and not
  // eight. It must not repeat the errors.
  Draw();
  ASSERT_EQ(images.size(), 4u);
  EXPECT_NE(images[0].texture, kNoTexture);
  // Only the good sprite made a texture, and only once over both frames.
  ASSERT_EQ(draw.textureSizes.size(), 1u);
  EXPECT_EQ(draw.textureSizes[0].width, 3);
  EXPECT_EQ(draw.textureSizes[0].height, 2);
  // Unusable sprites draw as plain colour.
  EXPECT_EQ(images[1].texture, kNoTexture);
  EXPECT_EQ(images[2].texture, kNoTexture);
  ASSERT_EQ(errors.lines.size(), 3u) << "each bad sprite once, over two frames";
  // Made by code, so named by type and object; then the field, what was expected and the path.
  EXPECT_THAT(errors.lines[0], HasSubstr("Image on \"Canvas/Bad\": sprite: expected a readable "
                                         "PNG, got \"sprites/bad.png\""));
  EXPECT_THAT(errors.lines[1], HasSubstr("Image on \"Canvas/Missing\": sprite: expected a sprite "
                                         "file in the content, got \"sprites/none.png\", which "
                                         "is not there"));
  EXPECT_THAT(errors.lines[2], HasSubstr("Image on \"Canvas/Escaping\": sprite: expected a sprite "
                                         "path relative to the content root, got "
                                         "\"../outside.png\""));
}

TEST_F(DrawTest, TextDrawsGlyphsFromTheBuildsFontAtlas) {
  // There is no such folder, so the font cannot come from the content.
  Install("/nonexistent-content-root");
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* label = MakeBox(canvas, "Label", {375, 600}, {600, 200});
  auto* text = label->AddComponent<Text>();
  // Six glyphs on the first line, without the space, and four on the second. The line break has
  // none either.
  text->text = "Level 1\nNEXT";
  text->fontSize = 40;
  text->alignment = Text::MiddleCenter;
  text->color = {1, 1, 0, 1};

  // A copy, because it is compared with a later drawing after the recorder's list has been
  // refilled.
  std::vector<Image2D> images = Draw();
  // Every character but the space has a glyph.
  ASSERT_EQ(images.size(), 10u);
  ASSERT_EQ(draw.textureSizes.size(), 1u);
  for (const Image2D& glyph : images) {
    // All glyphs share one atlas, which is the first texture made.
    EXPECT_EQ(glyph.texture, 1u);
    EXPECT_EQ(glyph.color, (Color{1, 1, 0, 1}));
    EXPECT_GT(glyph.uv.u1, glyph.uv.u0);
    EXPECT_GT(glyph.uv.v1, glyph.uv.v0);  // rows from the top of the atlas
  }
  // Two lines centred on the box: the first above the middle, the second below it, and each
  // line centred horizontally.
  EXPECT_GT(images[0].rect.y, 600);
  EXPECT_LT(images[9].rect.y, 600);
  float firstLeft = images[0].rect.x;
  // Index 5 is the "1", the last glyph of the first line.
  float firstRight = images[5].rect.x + images[5].rect.width;
  // The margin allows for glyph rectangles that do not fill the whole width their characters take
  // up in the line.
  EXPECT_NEAR((firstLeft + firstRight) / 2, 375, 6);

  // A bigger scale bakes a bigger atlas once; the same size reuses the first.
  Draw();
  EXPECT_EQ(draw.textureSizes.size(), 1u);
  text->fontSize = 80;
  std::vector<Image2D> large = Draw();
  ASSERT_EQ(draw.textureSizes.size(), 2u);
  // Double the font size should give about double the height; 1.8 leaves room for rounding.
  EXPECT_GT(large[0].rect.height, images[0].rect.height * 1.8f);
}

TEST_F(DrawTest, AMissingFontIsReportedOnceAndDrawsNothing) {
  Install();
  test::ErrorLog errors;
  GameObject* canvas = MakeCanvas("Canvas");
  auto* text = MakeBox(canvas, "Label", {375, 600}, {600, 200})->AddComponent<Text>();
  text->text = "x";
  text->font = "fonts/Missing.ttf";
  // A text without its font draws nothing, whereas an image without its sprite still draws as
  // plain colour.
  EXPECT_TRUE(Draw().empty());
  EXPECT_TRUE(Draw().empty());
  ASSERT_EQ(errors.lines.size(), 1u);
  EXPECT_THAT(errors.lines[0], HasSubstr("Text on \"Canvas/Label\": font: expected a font file in "
                                         "the content, got \"fonts/Missing.ttf\""));
}

// A renderer back end that keeps the 2D calls of the last frame.
class RecordingBackend : public RenderBackend {
 public:
  // Passes the call on, so textures made by the renderer are recorded in the same way as in the
  // other tests.
  TextureHandle CreateTexture(int w, int h, const uint8_t* p) override {
    return record.CreateTexture(w, h, p);
  }
  void UpdateTexture(TextureHandle, int, int, int, int, const uint8_t*) override {}
  void DestroyTexture(TextureHandle) override {}
  void FillRect(const Rect2D& rect, Color color) override { record.FillRect(rect, color); }
  void DrawImage(const Image2D& image) override { record.DrawImage(image); }
  // Clearing here means that a frame in which nobody draws the UI leaves the list empty, which the
  // last check below relies on.
  void BeginFrame(const FrameView&) override {
    record.images.clear();
    ++frames;
  }
  void DrawScene(const RenderFrame&) override {}
  void EndFrame() override {}
  bool SaveScreenshotPng(const std::string&) override { return false; }

  test::RecordingDraw record;
  int frames = 0;
};

TEST_F(DrawTest, TheRendererDrawsTheUiEvenWhenInstalledAfterIt) {
  auto backend = std::make_unique<RecordingBackend>();
  // The renderer takes over the back end below, so a plain pointer is kept to look at it. It is
  // valid only as long as the renderer keeps the back end.
  RecordingBackend* seen = backend.get();
  GameObject* canvas = MakeCanvas("Canvas");
  MakeBox(canvas, "Box", {10, 10}, {10, 10})->AddComponent<Image>();
  {
    // A local object instead of Install, so that the closing brace ends the UI while the runtime
    // and the renderer go on.
    UiSystem local(runtime, "");
    RenderWorld::Install(runtime, std::move(backend));
    runtime.RunFrame(1.0f / 60);
    EXPECT_EQ(seen->frames, 1);
    EXPECT_EQ(seen->record.images.size(), 1u);
  }
  // The UI went first (services go down in no fixed order): the renderer still draws frames.
  runtime.RunFrame(1.0f / 60);
  // The frame is counted but has no images, so the renderer noticed that the UI is gone and did
  // not call it.
  EXPECT_EQ(seen->frames, 2);
  EXPECT_TRUE(seen->record.images.empty());
}

}  // namespace
}  // namespace engine
