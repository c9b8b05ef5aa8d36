#pragma once

#include <cstdint>

#include "engine/core/color.h"

namespace engine {

// Screen-space 2D drawing for the UI, done after the 3D scene. Coordinates are screen pixels of
// engine::Screen with the origin at the bottom-left corner, x right, y up. Everything drawn
// through it in one frame is blended over the scene in call order (later calls on top).

// Identifies a texture made by CreateTexture. 0 is "no texture": the quad is filled with its
// colour alone.
using TextureHandle = uint32_t;
inline constexpr TextureHandle kNoTexture = 0;

// A rectangle in screen pixels: (x, y) is its bottom-left corner.
struct Rect2D {
  float x = 0, y = 0, width = 0, height = 0;
};

// A sub-rectangle of a texture in normalised coordinates. (u0, v0) is the top-left texel corner
// of the region, (u1, v1) the bottom-right; v grows downward, matching the row order of the
// pixels given to CreateTexture (row 0 is the top of the image). The full texture is the default.
struct UvRect {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// How an image is partially shown (a progress bar, a radial timer).
enum class FillMethod {
  None,        // the whole rectangle
  Horizontal,  // a strip from the left (or right) edge, fillAmount of the width
  Radial360,   // a pie sector starting at the top centre, fillAmount of the full turn
};

struct Image2D {
  Rect2D rect;
  TextureHandle texture = kNoTexture;
  UvRect uv;
  Color color;  // multiplies the texture's colour and alpha
  FillMethod fill = FillMethod::None;
  float fillAmount = 1;    // 0..1; values outside are clamped
  bool fromRight = false;  // Horizontal: fill from the right edge instead of the left
  bool clockwise = true;   // Radial360: direction of the sweep seen on screen
};

class Draw2D {
 public:
  virtual ~Draw2D() = default;

  // A texture from width * height RGBA pixels, 4 bytes each, row 0 at the top, not
  // premultiplied. The pixels are copied (the caller keeps its buffer). Returns kNoTexture when
  // the size is not positive or pixels is null.
  virtual TextureHandle CreateTexture(int width, int height, const uint8_t* rgbaPixels) = 0;
  // A white texture whose alpha is given, width * height bytes, one a pixel, row 0 at the top
  // (a glyph atlas): drawn as CreateTexture of white pixels with that alpha would be. Its maker
  // can give the pixels again, so a back end may keep no copy of them: after a lost context
  // such a texture is gone (TextureAlive turns false) and the maker makes it anew. It takes no
  // UpdateTexture. This default makes an RGBA copy and hands it to CreateTexture.
  virtual TextureHandle CreateAlphaTexture(int width, int height, const uint8_t* alpha);
  // Replaces a region of an existing texture (a glyph added to an atlas); `rgbaPixels` holds
  // width * height pixels of the region. A region outside the texture or an unknown handle is
  // ignored.
  virtual void UpdateTexture(TextureHandle texture, int x, int y, int width, int height,
                             const uint8_t* rgbaPixels) = 0;
  virtual void DestroyTexture(TextureHandle texture) = 0;
  // False for a handle this Draw2D no longer holds: destroyed, unknown, or an alpha texture
  // lost with its context.
  virtual bool TextureAlive(TextureHandle texture) const { return texture != kNoTexture; }

  virtual void FillRect(const Rect2D& rect, Color color) = 0;
  virtual void DrawImage(const Image2D& image) = 0;
};

// Something that draws in screen space every frame, such as a UI canvas. The renderer calls
// DrawOverlay of each registered overlay after the 3D scene, lowest `order` first (see
// RenderWorld::AddOverlay / RemoveOverlay in engine/render/render_world.h).
class Overlay2D {
 public:
  virtual ~Overlay2D() = default;
  virtual void DrawOverlay(Draw2D& draw) = 0;
};

}  // namespace engine
