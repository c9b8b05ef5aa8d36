#include "engine/render/gl/gl_backend.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// The 2D overlays: rectangles and images batched into one stream of triangles, drawn in order
// and flushed whenever the texture changes.
namespace engine::gl {

// Each vertex is eight floats, and Flush2d derives its vertex and triangle counts from that
// layout.
void GlBackend::PushTriangle2d(const float* xy, const float* uv, Color color) {
  for (int i = 0; i < 3; ++i) {
    batch_.insert(batch_.end(), {xy[2 * i], xy[2 * i + 1], uv[2 * i], uv[2 * i + 1], color.r,
                                 color.g, color.b, color.a});
  }
}

// corners and uvs: bottom-left, bottom-right, top-right, top-left.
void GlBackend::PushQuad2d(const float* corners, const float* uvs, Color color) {
  const int order[6] = {0, 1, 2, 0, 2, 3};
  for (int i : order) {
    batch_.insert(batch_.end(), {corners[2 * i], corners[2 * i + 1], uvs[2 * i], uvs[2 * i + 1],
                                 color.r, color.g, color.b, color.a});
  }
}

void GlBackend::Flush2d() {
  if (batch_.empty() || !ready_) {
    batch_.clear();
    return;
  }
  const auto& p = cache_.spriteProgram();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(p.id);
  currentMode_ = -1;  // the mesh programs are switched back to by mode
  glUniform2f(p.screenSize, static_cast<float>(view_.width), static_cast<float>(view_.height));
  glUniform1i(p.texture, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, batchTexture_);
  glBindVertexArray(cache_.spriteVao());
  glBindBuffer(GL_ARRAY_BUFFER, cache_.spriteVbo());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(float)),
               batch_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size() / 8));
  ++drawCalls_;
  triangles_ += static_cast<int64_t>(batch_.size() / 24);
  batch_.clear();
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

void GlBackend::FillRect(const Rect2D& rect, Color color) {
  Image2D image;
  image.rect = rect;
  image.color = color;
  DrawImage(image);
}

void GlBackend::DrawImage(const Image2D& image) {
  // Nothing shows through a fully transparent colour: no pixels to blend.
  if (!ready_ || image.color.a <= 0) {
    return;
  }
  GLuint texture = cache_.Texture(image.texture);
  if (texture != batchTexture_) {
    Flush2d();
    batchTexture_ = texture;
  }
  const Rect2D& r = image.rect;
  const UvRect& uv = image.uv;
  const float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
  // Texture coordinates of a point of the rectangle (v0 at its top edge).
  auto uvAt = [&](float x, float y, float* out) {
    // A rectangle without width or height would divide by zero, so its fraction is 0.
    float fx = r.width != 0 ? (x - r.x) / r.width : 0;
    float fy = r.height != 0 ? (y - r.y) / r.height : 0;
    out[0] = uv.u0 + (uv.u1 - uv.u0) * fx;
    out[1] = uv.v1 + (uv.v0 - uv.v1) * fy;
  };

  if (image.fill == FillMethod::Radial360 && amount < 1) {
    if (amount <= 0) {
      return;
    }
    // Sweep from the top centre; between the rectangle's corners the boundary is straight, so
    // the sector is a fan of exact triangles through each corner it passes.
    const float cx = r.x + r.width * 0.5f, cy = r.y + r.height * 0.5f;
    const float hw = r.width * 0.5f, hh = r.height * 0.5f;
    const float sign = image.clockwise ? -1.0f : 1.0f;  // angles grow counter-clockwise
    const float start = std::numbers::pi_v<float> * 0.5f;
    const float sweep = amount * 2 * std::numbers::pi_v<float>;
    // Follows a ray from the centre to the nearer of the side and the top or bottom edge. In a 200
    // x 100 rectangle at 45 degrees, tx is about 141 and ty about 71, so the point is (50, 50)
    // from the centre, on the top edge. The huge value stands in for an edge parallel to the ray,
    // so the other one wins.
    auto boundary = [&](float angle, float* out) {
      float dx = std::cos(angle), dy = std::sin(angle);
      float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f;
      float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f;
      float t = std::min(tx, ty);
      out[0] = cx + dx * t;
      out[1] = cy + dy * t;
    };
    // Corner angles measured along the sweep from the start.
    float stops[6];
    // At most six stops: the start, four corners and the end of the sweep.
    int count = 0;
    stops[count++] = 0;
    const float cornerAngles[4] = {std::atan2(hh, hw), std::atan2(hh, -hw), std::atan2(-hh, -hw),
                                   std::atan2(-hh, hw)};
    float along[4];
    for (int i = 0; i < 4; ++i) {
      float a = (cornerAngles[i] - start) * sign;
      // fmod keeps the sign of its input, so two full turns are added first to make it positive.
      // Clockwise in a square, the top-left corner comes out at -45 degrees and becomes 315.
      a = std::fmod(a + 4 * std::numbers::pi_v<float>, 2 * std::numbers::pi_v<float>);
      along[i] = a;
    }
    std::sort(along, along + 4);
    for (float a : along) {
      // Only corners strictly inside the sweep split it. A quarter fill of a square has stops at
      // 0, 45 and 90 degrees, hence two triangles.
      if (a > 0 && a < sweep) {
        stops[count++] = a;
      }
    }
    stops[count++] = sweep;
    float center[2] = {cx, cy}, centerUv[2];
    uvAt(cx, cy, centerUv);
    for (int i = 0; i + 1 < count; ++i) {
      float xy[6], uvs[6];
      xy[0] = center[0];
      xy[1] = center[1];
      boundary(start + sign * stops[i], &xy[2]);
      boundary(start + sign * stops[i + 1], &xy[4]);
      uvs[0] = centerUv[0];
      uvs[1] = centerUv[1];
      uvAt(xy[2], xy[3], &uvs[2]);
      uvAt(xy[4], xy[5], &uvs[4]);
      PushTriangle2d(xy, uvs, image.color);
    }
    return;
  }

  float x0 = r.x, x1 = r.x + r.width;
  // Moves one edge only. uvAt still measures against the whole rectangle, so the texture is
  // cropped, not squeezed: with width 200 and amount 0.25 from the right, x0 moves 150 in and u
  // starts at three quarters.
  if (image.fill == FillMethod::Horizontal && amount < 1) {
    if (image.fromRight) {
      x0 = x1 - r.width * amount;
    } else {
      x1 = x0 + r.width * amount;
    }
  }
  const float y0 = r.y, y1 = r.y + r.height;
  const float corners[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
  float uvs[8];
  for (int i = 0; i < 4; ++i) {
    uvAt(corners[2 * i], corners[2 * i + 1], &uvs[2 * i]);
  }
  PushQuad2d(corners, uvs, image.color);
}

}  // namespace engine::gl
