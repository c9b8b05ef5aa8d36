/*
 * Draws a coloured rectangle, textured or partly filled on request, as a single image or, for the
 * built-in rounded sprite, as up to nine pieces. Draw converts the authored fields each time, so a
 * changed field shows at the next draw. It also looks the sprite up itself and does not rely on
 * the earlier lookup in OnEnable.
 */
#include "engine/ui/image.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/content_origin.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_resources.h"
#include "engine/ui/ui_system.h"

namespace engine {

LT_REFLECT(Image, "Image",
           t.Base<Graphic>()
               .Field("sprite", &Image::sprite)
               .Field("fillMethod", &Image::fillMethod)
               .Field("fillAmount", &Image::fillAmount)
               .Field("fillOrigin", &Image::fillOrigin)
               .Field("fillClockwise", &Image::fillClockwise)
               .Field("cornerRadius", &Image::cornerRadius);)

namespace {

constexpr const char* kSpriteField = "sprite";

// Unknown values become None, which is the "drawn unfilled" that Awake logs.
FillMethod ToFill(int32_t method) {
  switch (method) {
    case Image::FillHorizontal:
      return FillMethod::Horizontal;
    case Image::FillRadial360:
      return FillMethod::Radial360;
    default:
      return FillMethod::None;
  }
}

// Nine slices: the corners keep `corner` pixels and the sprite's quarter corners; the edges
// and the middle stretch the sprite's centre line.
void DrawSliced(Draw2D& draw, Image2D image, float corner) {
  // `image` is a copy: each piece overwrites its rect and uv and shares the texture and colour. A
  // 100x40 rectangle at the origin with corner 10 is cut at x 0, 10, 90, 100 and y 0, 10, 30, 40.
  const Rect2D r = image.rect;
  const float xs[4] = {r.x, r.x + corner, r.x + r.width - corner, r.x + r.width};
  const float ys[4] = {r.y, r.y + corner, r.y + r.height - corner, r.y + r.height};
  const float us[4] = {0, 0.5f, 0.5f, 1};
  // Texture rows count down from the top: the bottom slice row takes the lower half.
  const float vs[4] = {1, 0.5f, 0.5f, 0};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      float w = xs[col + 1] - xs[col];
      float h = ys[row + 1] - ys[row];
      // A corner of half the height leaves the middle row empty, and half the width the middle
      // column.
      if (w <= 0 || h <= 0) {
        continue;
      }
      image.rect = {xs[col], ys[row], w, h};
      image.uv = {us[col], vs[row + 1], us[col + 1], vs[row]};
      draw.DrawImage(image);
    }
  }
}

}  // namespace

void Image::Awake() {
  if (fillMethod < FillNone || fillMethod > FillRadial360) {
    Log::Error(ContentMessage(*this, "fillMethod",
                              "expected 0 (None), 1 (Horizontal) or 2 (Radial360), got " +
                                  std::to_string(fillMethod) + "; drawn unfilled"));
  }
}

void Image::OnEnable() {
  if (sprite.empty() || !Runtime::HasCurrent()) {
    return;
  }
  if (UiSystem* ui = Runtime::Current().GetService<UiSystem>()) {
    ui->resources().Sprite(sprite, kSpriteField, this);
  }
}

void Image::Draw(UiPainter& painter, const Rect2D& pixels, float scale) {
  Color c = drawColor();
  if (c.a <= 0 || pixels.width <= 0 || pixels.height <= 0) {
    return;
  }
  Image2D image;
  image.rect = pixels;
  image.color = c;
  image.fill = ToFill(fillMethod);
  image.fillAmount = Clamp01(fillAmount);
  image.fromRight = fillOrigin == OriginRight;
  image.clockwise = fillClockwise;
  // Only a fill method makes amount 0 invisible; FillNone still draws the whole rectangle.
  if (image.fill != FillMethod::None && image.fillAmount <= 0) {
    return;
  }
  UiBitmap* bitmap =
      sprite.empty() ? nullptr : painter.resources.Sprite(sprite, kSpriteField, this);
  // Without a bitmap the rectangle is still drawn, in plain colour.
  if (bitmap != nullptr) {
    image.texture = UiResources::Texture(*bitmap, painter.draw);
  }
  // Slicing is for the unfilled case; with a fill method the rounded sprite goes out as one image.
  if (bitmap != nullptr && image.fill == FillMethod::None && sprite == kRoundedRect) {
    // Limited to half of each side so that opposite corners never overlap: radius 16 at scale 2 is
    // 32 pixels, but a 100x40 rectangle allows 20.
    float corner = std::min({cornerRadius * scale, pixels.width / 2, pixels.height / 2});
    if (corner > 0) {
      DrawSliced(painter.draw, image, corner);
      return;
    }
    // Radius 0 asks for square corners, so the texture with its round ones is dropped.
    image.texture = kNoTexture;
  }
  painter.draw.DrawImage(image);
}

}  // namespace engine
