#include "engine/ui/ui_resources.h"

#include <stb_image.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "engine/core/log.h"
#include "engine/scene/component.h"
#include "engine/scene/content_origin.h"
#include "engine/ui/image.h"

namespace engine {
namespace {

// Sprites and fonts of a phone UI are far smaller; anything larger is refused unread.
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;
// Font doubles the side from the minimum, so it tries 256, 512, 1024, 2048 and 4096 before it
// gives up.
constexpr int kMinAtlasSide = 256;
constexpr int kMaxAtlasSide = 4096;
// Side of the built-in rounded rectangle: a disc whose quarters are its corners when drawn
// in nine slices.
constexpr int kRoundedSide = 64;

// The start of a message: the place of the asking field, e.g.
// "prefabs/ui/screens.json: root.children[2].components[1].sprite: ".
std::string Requester(const char* what, const char* field, const Component* user) {
  if (user == nullptr) {
    return "UI " + std::string(what) + " (" + field + "): ";
  }
  return FieldPlace(*user, field).Text() + ": ";
}

std::string Quoted(const std::string& path) {
  return "\"" + path + "\"";
}

// Only plain relative paths inside the content: no root, no "..".
bool IsContentPath(const std::string& path) {
  std::filesystem::path p(path);
  if (path.empty() || p.is_absolute() || p.has_root_name()) {
    return false;
  }
  for (const auto& part : p) {
    if (part == "..") {
      return false;
    }
  }
  return true;
}

std::unique_ptr<UiBitmap> MakeRoundedRect() {
  auto bitmap = std::make_unique<UiBitmap>();
  bitmap->width = kRoundedSide;
  bitmap->height = kRoundedSide;
  bitmap->pixels.resize(static_cast<size_t>(kRoundedSide) * kRoundedSide * 4);
  const float radius = kRoundedSide / 2.0f;
  for (int y = 0; y < kRoundedSide; ++y) {
    for (int x = 0; x < kRoundedSide; ++x) {
      float dx = static_cast<float>(x) + 0.5f - radius;
      float dy = static_cast<float>(y) + 0.5f - radius;
      // One pixel of soft edge keeps the outline smooth.
      float coverage = std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
      uint8_t* px = &bitmap->pixels[(static_cast<size_t>(y) * kRoundedSide + x) * 4];
      px[0] = px[1] = px[2] = 255;
      px[3] = static_cast<uint8_t>(std::lround(coverage * 255));
    }
  }
  return bitmap;
}

}  // namespace

struct UiResources::FontFile {
  // The file's bytes while a bake reads them, let go between bakes: a font file is larger than
  // the atlases baked from it, and a bake reads only part of it.
  FileBytes data;
  stbtt_fontinfo info{};
  int offset = 0;
  // By pixel height, and whether the bake covers U+0080..U+00FF; null: failed.
  std::map<std::pair<int, bool>, std::unique_ptr<UiBakedFont>> baked;

  void Release() {
    data.Release();
    info = stbtt_fontinfo{};
  }
};

namespace {

// The first row below the glyphs once `count` of them from U+0020 are laid out in rows
// `width` pixels wide, the way stbtt_BakeFontBitmap lays them out (a pixel of gap around each);
// 0 when one glyph is wider than the atlas. The layout depends on the width alone, so the bake
// needs no taller bitmap than this.
int RowsNeeded(const stbtt_fontinfo& info, float scale, int count, int width) {
  int x = 1, y = 1, bottom = 1;
  for (int i = 0; i < count; ++i) {
    const int glyph = stbtt_FindGlyphIndex(&info, UiBakedFont::kFirstChar + i);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w + 2 >= width) {
      return 0;
    }
    if (x + w + 1 >= width) {
      y = bottom;
      x = 1;
    }
    x += w + 1;
    bottom = std::max(bottom, y + h + 1);
  }
  return bottom;
}

// Bakes `count` glyphs from U+0020 at `pixelHeight` into the narrowest square atlas of at least
// kMinAtlasSide they fit, cut below its last row of glyphs: only those rows are ever allocated.
// Empty when they do not fit a kMaxAtlasSide one.
std::vector<uint8_t> BakeAtlas(const uint8_t* font, const stbtt_fontinfo& info, int offset,
                               int pixelHeight, int count, std::vector<stbtt_bakedchar>& chars,
                               int& side, int& height) {
  chars.resize(static_cast<size_t>(count));
  const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelHeight));
  for (side = kMinAtlasSide; side <= kMaxAtlasSide; side *= 2) {
    const int rows = RowsNeeded(info, scale, count, side);
    if (rows <= 0 || rows >= side) {
      continue;  // wider, or as tall as the square: the next size
    }
    // One row more than the glyphs reach, as the rasteriser checks; the last is cut off again.
    std::vector<uint8_t> coverage(static_cast<size_t>(side) * static_cast<size_t>(rows + 1), 0);
    const int baked =
        stbtt_BakeFontBitmap(font, offset, static_cast<float>(pixelHeight), coverage.data(), side,
                             rows + 1, UiBakedFont::kFirstChar, count, chars.data());
    if (baked != rows) {
      return {};
    }
    height = rows;
    coverage.resize(static_cast<size_t>(side) * static_cast<size_t>(height));
    coverage.shrink_to_fit();
    return coverage;
  }
  return {};
}

}  // namespace

const UiGlyph& UiBakedFont::Glyph(uint32_t codepoint) const {
  if (codepoint < kFirstChar || codepoint >= static_cast<uint32_t>(kFirstChar + charCount)) {
    codepoint = '?';
  }
  return glyphs[codepoint - kFirstChar];
}

UiResources::UiResources(std::vector<std::string> roots) : roots_(std::move(roots)) {}

UiResources::~UiResources() = default;

std::string UiResources::Locate(const std::string& path) const {
  if (!IsContentPath(path)) {
    return {};
  }
  for (const std::string& root : roots_) {
    if (root.empty()) {
      continue;
    }
    std::filesystem::path full = std::filesystem::path(root) / path;
    // The error_code overload reports a failed lookup as false instead of throwing, so the search
    // moves on to the next root.
    std::error_code error;
    if (std::filesystem::is_regular_file(full, error)) {
      return full.string();
    }
  }
  return {};
}

bool UiResources::ReadFile(const std::string& path, const char* what, const char* field,
                           const Component* user, FileBytes& out) {
  const std::string where = Requester(what, field, user);
  if (!IsContentPath(path)) {
    Log::Error(where + "expected a " + what + " path relative to the content root, got " +
               Quoted(path));
    return false;
  }
  std::string full = Locate(path);
  if (full.empty()) {
    std::string searched;
    for (const std::string& root : roots_) {
      searched += (searched.empty() ? "" : ", ") + root;
    }
    Log::Error(where + "expected a " + what + " file in the content, got " + Quoted(path) +
               ", which is not there (searched " + searched + ")");
    return false;
  }
  std::error_code error;
  std::uintmax_t size = std::filesystem::file_size(full, error);
  if (error || size > kMaxFileBytes) {
    Log::Error(where + "expected a readable " + what + " file of at most 16 MiB, got " +
               Quoted(path) + " (" + full +
               (error ? ": cannot read: " + error.message() : ": larger") + ")");
    return false;
  }
  if (!out.Open(full)) {
    Log::Error(where + "expected a readable " + what + " file, got " + Quoted(path) + " (" + full +
               ": cannot read)");
    return false;
  }
  return true;
}

UiBitmap* UiResources::Sprite(const std::string& path, const char* field, const Component* user) {
  if (auto it = sprites_.find(path); it != sprites_.end()) {
    return it->second.get();
  }
  std::unique_ptr<UiBitmap> bitmap;
  if (path == Image::kRoundedRect) {
    bitmap = MakeRoundedRect();
  } else if (FileBytes bytes; ReadFile(path, "sprite", field, user, bytes)) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width,
                                            &height, &channels, 4);
    if (pixels == nullptr) {
      Log::Error(Requester("sprite", field, user) + "expected a readable PNG, got " + Quoted(path) +
                 " (" + stbi_failure_reason() + ")");
    } else {
      bitmap = std::make_unique<UiBitmap>();
      bitmap->width = width;
      bitmap->height = height;
      bitmap->pixels.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
      stbi_image_free(pixels);
    }
  }
  UiBitmap* result = bitmap.get();
  sprites_.emplace(path, std::move(bitmap));
  return result;
}

UiResources::FontFile* UiResources::LoadFontFile(const std::string& path, const char* field,
                                                 const Component* user) {
  if (auto it = fontFiles_.find(path); it != fontFiles_.end()) {
    return it->second.get();
  }
  auto file = std::make_unique<FontFile>();
  if (OpenFontData(path, *file, field, user)) {
    file->Release();
  } else {
    file.reset();
  }
  FontFile* result = file.get();
  fontFiles_.emplace(path, std::move(file));
  return result;
}

bool UiResources::OpenFontData(const std::string& path, FontFile& file, const char* field,
                               const Component* user) {
  if (!ReadFile(path, "font", field, user, file.data)) {
    return false;
  }
  file.offset = stbtt_GetFontOffsetForIndex(file.data.data(), 0);
  if (file.offset < 0 || stbtt_InitFont(&file.info, file.data.data(), file.offset) == 0) {
    Log::Error(Requester("font", field, user) + "expected a TrueType font, got " + Quoted(path));
    file.Release();
    return false;
  }
  return true;
}

UiBakedFont* UiResources::Font(const std::string& path, int pixelHeight, const char* field,
                               const Component* user, bool latin1) {
  if (pixelHeight <= 0) {
    return nullptr;
  }
  FontFile* file = LoadFontFile(path, field, user);
  if (file == nullptr) {
    return nullptr;
  }
  const std::pair<int, bool> key{pixelHeight, latin1};
  if (auto it = file->baked.find(key); it != file->baked.end()) {
    return it->second.get();
  }
  if (!OpenFontData(path, *file, field, user)) {
    file->baked.emplace(key, nullptr);
    return nullptr;
  }
  auto font = std::make_unique<UiBakedFont>();
  font->pixelHeight = pixelHeight;
  font->charCount = latin1 ? UiBakedFont::kCharCount : UiBakedFont::kAsciiCount;
  std::vector<stbtt_bakedchar> chars;
  int side = 0, height = 0;
  std::vector<uint8_t> coverage = BakeAtlas(file->data.data(), file->info, file->offset,
                                            pixelHeight, font->charCount, chars, side, height);
  if (coverage.empty()) {
    Log::Error(Requester("font", field, user) + "expected a font whose glyphs of " +
               std::to_string(pixelHeight) + " pixels fit a " + std::to_string(kMaxAtlasSide) +
               " pixel atlas, got " + Quoted(path));
    file->Release();
    file->baked.emplace(key, nullptr);
    return nullptr;
  }
  float scale = stbtt_ScaleForPixelHeight(&file->info, static_cast<float>(pixelHeight));
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&file->info, &ascent, &descent, &lineGap);
  file->Release();
  font->ascent = static_cast<float>(ascent) * scale;
  font->descent = static_cast<float>(descent) * scale;
  font->lineGap = static_cast<float>(lineGap) * scale;
  for (int i = 0; i < font->charCount; ++i) {
    const stbtt_bakedchar& c = chars[static_cast<size_t>(i)];
    font->glyphs[static_cast<size_t>(i)] = {c.x0, c.y0, c.x1, c.y1, c.xoff, c.yoff, c.xadvance};
  }
  font->atlas.width = side;
  font->atlas.height = height;
  font->atlas.pixels = std::move(coverage);
  font->atlas.alphaOnly = true;
  // The same bake gives the same pixels: the atlas can let its copy go once uploaded. The
  // asking component may be gone by the time it is rebuilt: a failure names the field only.
  font->atlas.rebuild = [this, path, pixelHeight, count = font->charCount,
                         fieldName = std::string(field)] {
    FontFile again;
    std::vector<stbtt_bakedchar> unused;
    int s = 0, h = 0;
    if (!OpenFontData(path, again, fieldName.c_str(), nullptr)) {
      return std::vector<uint8_t>{};
    }
    return BakeAtlas(again.data.data(), again.info, again.offset, pixelHeight, count, unused, s, h);
  };
  UiBakedFont* result = font.get();
  file->baked.emplace(key, std::move(font));
  return result;
}

TextureHandle UiResources::Texture(UiBitmap& bitmap, Draw2D& draw) {
  if (bitmap.owner != &draw || !draw.TextureAlive(bitmap.texture)) {
    if (bitmap.pixels.empty() && bitmap.rebuild) {
      bitmap.pixels = bitmap.rebuild();
      if (bitmap.pixels.size() !=
          static_cast<size_t>(bitmap.width) * bitmap.height * (bitmap.alphaOnly ? 1 : 4)) {
        bitmap.pixels.clear();  // the content changed under it: drawn untextured
      }
    }
    if (bitmap.pixels.empty()) {
      bitmap.texture = kNoTexture;
    } else if (bitmap.alphaOnly) {
      bitmap.texture = draw.CreateAlphaTexture(bitmap.width, bitmap.height, bitmap.pixels.data());
    } else {
      bitmap.texture = draw.CreateTexture(bitmap.width, bitmap.height, bitmap.pixels.data());
    }
    bitmap.owner = &draw;
    if (bitmap.rebuild && bitmap.texture != kNoTexture) {
      bitmap.pixels.clear();
      bitmap.pixels.shrink_to_fit();
    }
  }
  return bitmap.texture;
}

}  // namespace engine
