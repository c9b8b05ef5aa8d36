#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/draw2d.h"
#include "engine/ui/file_bytes.h"

namespace engine {

class Component;

// Pixels kept in memory together with the texture made from them. The texture belongs to the
// Draw2D it was made on; drawn with another one, it is made again there.
struct UiBitmap {
  int width = 0, height = 0;
  // Row 0 at the top. Four bytes a pixel (RGBA), or, when alphaOnly, one: the alpha of a white
  // image (a glyph atlas), a quarter of the memory.
  // With `rebuild`, they are let go once a texture holds them, and made again by it when
  // another Draw2D needs them: the content can give them again, so memory keeps only the
  // back end's copy.
  std::vector<uint8_t> pixels;
  bool alphaOnly = false;
  TextureHandle texture = kNoTexture;
  const Draw2D* owner = nullptr;
  std::function<std::vector<uint8_t>()> rebuild;  // empty: the pixels are kept
};

// Placement of one glyph of a baked font, in atlas pixels and pixels from the pen position
// (y down from the baseline, as the rasteriser gives it).
struct UiGlyph {
  uint16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float xOffset = 0, yOffset = 0, advance = 0;
};

// A font rasterised at one pixel height, in one atlas as tall as its rows of glyphs: U+0020..
// U+007F, or, baked for a text that holds later letters, U+0020..U+00FF. Other code points, and
// those past the baked range, are drawn as '?'.
struct UiBakedFont {
  static constexpr int kFirstChar = 0x20;
  static constexpr int kAsciiCount = 0x60;
  static constexpr int kCharCount = 0xE0;
  int pixelHeight = 0;
  int charCount = kAsciiCount;                 // glyphs baked from kFirstChar on
  float ascent = 0, descent = 0, lineGap = 0;  // pixels; descent is negative
  std::array<UiGlyph, kCharCount> glyphs{};
  UiBitmap atlas;

  const UiGlyph& Glyph(uint32_t codepoint) const;
};

// Sprites and fonts of the UI, read from the content and kept for the life of the UiSystem.
// Content paths are looked up in each root in turn (the run's content root, then the build's
// own content). A file that cannot be read or decoded is reported once, naming the file, the
// field and the object that asked for it, and is then treated as absent.
class UiResources {
 public:
  explicit UiResources(std::vector<std::string> roots);
  ~UiResources();
  UiResources(const UiResources&) = delete;
  UiResources& operator=(const UiResources&) = delete;

  // The decoded sprite (a PNG, or the built-in rounded rectangle); nullptr when unusable.
  // `field` of `user` (null for code) only names the requester in the error message.
  UiBitmap* Sprite(const std::string& path, const char* field, const Component* user);
  // The font at a pixel height, baked on first request; nullptr when unusable. Its glyphs
  // cover ASCII, or U+0020..U+00FF when `latin1` (a separate, larger bake).
  UiBakedFont* Font(const std::string& path, int pixelHeight, const char* field,
                    const Component* user, bool latin1 = false);

  // The texture of `bitmap` on `draw`, made on first use there.
  static TextureHandle Texture(UiBitmap& bitmap, Draw2D& draw);

  // The first root holding `path`, joined with it; empty when none does or the path is not a
  // plain relative path.
  std::string Locate(const std::string& path) const;
  const std::vector<std::string>& roots() const { return roots_; }

 private:
  struct FontFile;
  FontFile* LoadFontFile(const std::string& path, const char* field, const Component* user);
  // Reads the font's file into `file` for one bake (its bytes are not kept between bakes).
  bool OpenFontData(const std::string& path, FontFile& file, const char* field,
                    const Component* user);
  bool ReadFile(const std::string& path, const char* what, const char* field, const Component* user,
                FileBytes& out);

  std::vector<std::string> roots_;
  // Empty unique_ptr: the file was reported unusable.
  std::map<std::string, std::unique_ptr<UiBitmap>, std::less<>> sprites_;
  std::map<std::string, std::unique_ptr<FontFile>, std::less<>> fontFiles_;
};

// What a Graphic draws with.
class UiPainter {
 public:
  UiPainter(Draw2D& draw, UiResources& resources) : draw(draw), resources(resources) {}
  Draw2D& draw;
  UiResources& resources;
};

}  // namespace engine
