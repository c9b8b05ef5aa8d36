/*
 * Draws a label as one textured quad per visible glyph, taken from an atlas baked at the pixel
 * height the canvas scale gives. OnEnable requests the same bake that Draw looks up, so while
 * scale and text stay unchanged Draw finds it ready. Measuring and drawing step through the UTF-8
 * bytes with one decoder, which keeps line widths and pen positions in agreement. Awake only
 * reports bad fields; drawing copes with them by itself.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/content_origin.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/runtime.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_resources.h"
#include "engine/ui/ui_system.h"

namespace engine {

LT_REFLECT(Text, "Text",
           t.Base<Graphic>()
               .Field("text", &Text::text)
               .Field("font", &Text::font)
               .Field("fontSize", &Text::fontSize)
               .Field("alignment", &Text::alignment)
               .Field("lineSpacing", &Text::lineSpacing);)

namespace {

constexpr const char* kFontField = "font";
// Larger glyphs would need atlases beyond what the rasteriser is given.
constexpr int kMaxPixelHeight = 512;

// Decodes one UTF-8 sequence at `i` and moves past it; malformed bytes give U+FFFD.
uint32_t NextCodepoint(const std::string& s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t lead = byte(i++);
  if (lead < 0x80) {
    return lead;
  }
  // Continuation bytes promised by the lead: 0xC3 gives 1, 0xE2 gives 2. A stray continuation byte
  // (0x80 to 0xBF) gives -1 and is consumed alone.
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0) {
    return 0xFFFD;
  }
  // The mask leaves the lead's payload bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra bytes. C3 A9
  // gives 3, then (3 << 6) | 0x29 = 0xE9.
  uint32_t cp = lead & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The byte that breaks the sequence is not consumed, so a cut sequence before '\n' can't carry
    // the index past the end of its line.
    if (i >= s.size() || (byte(i) & 0xC0) != 0x80) {
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(i++) & 0x3F);
  }
  return cp;
}

// ASCII texts, all of the game's, draw from a smaller bake than texts with later letters.
bool NeedsLatin1(const std::string& s) {
  // Without the cast, a signed char would be negative for such bytes and never reach 0x80.
  return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<uint8_t>(c) >= 0x80; });
}

// Takes byte offsets, not character counts. Tabs advance like a space here and in Draw; if the two
// differed, centred and right-aligned lines would shift.
float LineWidth(const UiBakedFont& font, const std::string& s, size_t begin, size_t end) {
  float width = 0;
  for (size_t i = begin; i < end;) {
    uint32_t cp = NextCodepoint(s, i);
    width += font.Glyph(cp == '\t' ? ' ' : cp).advance;
  }
  return width;
}

}  // namespace

void Text::Awake() {
  if (alignment < UpperLeft || alignment > LowerRight) {
    Log::Error(ContentMessage(
        *this, "alignment",
        "expected 0 to 8 (UpperLeft to LowerRight), got " + std::to_string(alignment)));
  }
  if (fontSize <= 0) {
    Log::Error(ContentMessage(
        *this, "fontSize",
        "expected a size greater than 0, got " + std::to_string(fontSize) + "; not drawn"));
  }
}

// Size 32 at scale 1.5 gives 48, size 400 at scale 2 is held to 512, and a negative size gives 0,
// for which Font returns null.
int Text::PixelHeight(float scale) const {
  long pixels = std::lround(static_cast<float>(fontSize) * scale);
  return static_cast<int>(std::clamp(pixels, 0L, static_cast<long>(kMaxPixelHeight)));
}

void Text::OnEnable() {
  if (!Runtime::HasCurrent()) {
    return;
  }
  if (UiSystem* ui = Runtime::Current().GetService<UiSystem>()) {
    float scale = 1;
    ScreenRectOf(*gameObject(), &scale);
    ui->resources().Font(font, PixelHeight(scale), kFontField, this, NeedsLatin1(text));
  }
}

void Text::Draw(UiPainter& painter, const Rect2D& pixels, float scale) {
  Color c = drawColor();
  if (text.empty() || c.a <= 0) {
    return;
  }
  UiBakedFont* baked =
      painter.resources.Font(font, PixelHeight(scale), kFontField, this, NeedsLatin1(text));
  if (baked == nullptr) {
    return;
  }
  Image2D glyphImage;
  glyphImage.texture = UiResources::Texture(baked->atlas, painter.draw);
  glyphImage.color = c;
  const float atlasW = static_cast<float>(baked->atlas.width);
  const float atlasH = static_cast<float>(baked->atlas.height);

  // descent is negative, so subtracting it adds the depth below the baseline.
  const float lineHeight = (baked->ascent - baked->descent + baked->lineGap) * lineSpacing;
  const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  // The line gap and lineSpacing count only between lines, so a single line is just ascent -
  // descent tall.
  const float blockHeight =
      baked->ascent - baked->descent + lineHeight * static_cast<float>(lines - 1);
  // Alignment 5 gives column 2 and row 1: right, middle.
  const int align = (alignment < UpperLeft || alignment > LowerRight) ? UpperLeft : alignment;
  const int column = align % 3;  // 0 left, 1 centre, 2 right
  const int row = align / 3;     // 0 upper, 1 middle, 2 lower
  const float top = pixels.y + pixels.height;
  // Screen y grows upwards. With y 100, height 60 and a block of 40, the block's top is at 160,
  // 150 or 140 for upper, middle and lower.
  float blockTop = row == 0   ? top
                   : row == 1 ? pixels.y + (pixels.height + blockHeight) / 2
                              : pixels.y + blockHeight;
  // Whole pixels keep the glyphs as sharp as they were baked.
  float baseline = std::round(blockTop - baked->ascent);

  size_t lineStart = 0;
  // The <= admits an empty last line; the loop ends because a line without '\n' sets lineStart to
  // size + 1.
  while (lineStart <= text.size()) {
    size_t lineEnd = std::min(text.find('\n', lineStart), text.size());
    float width = LineWidth(*baked, text, lineStart, lineEnd);
    float pen = column == 0   ? pixels.x
                : column == 1 ? pixels.x + (pixels.width - width) / 2
                              : pixels.x + pixels.width - width;
    pen = std::round(pen);
    for (size_t i = lineStart; i < lineEnd;) {
      uint32_t cp = NextCodepoint(text, i);
      const UiGlyph& g = baked->Glyph(cp == '\t' ? ' ' : cp);
      // Glyphs with an empty box, such as the space, only move the pen.
      if (g.x1 > g.x0 && g.y1 > g.y0) {
        float w = static_cast<float>(g.x1 - g.x0);
        float h = static_cast<float>(g.y1 - g.y0);
        // yOffset counts down from the baseline, so -20 puts the glyph's top 20 pixels above it.
        float glyphTop = baseline - g.yOffset;
        glyphImage.rect = {pen + g.xOffset, glyphTop - h, w, h};
        glyphImage.uv = {g.x0 / atlasW, g.y0 / atlasH, g.x1 / atlasW, g.y1 / atlasH};
        painter.draw.DrawImage(glyphImage);
      }
      pen += g.advance;
    }
    // The step is rounded too, so each later baseline stays on a whole pixel.
    baseline -= std::round(lineHeight);
    lineStart = lineEnd + 1;
  }
}

}  // namespace engine
