#include "game/feedback/score_pops.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_resources.h"
#include "engine/ui/ui_system.h"

namespace {

constexpr float kSeconds = 0.9f;
// Lettering height per unit of size, as a share of the screen's short side.
constexpr float kHeightShare = 0.055f;
// How far a pop rises over its life, as a share of the screen's short side.
constexpr float kRiseShare = 0.12f;
// Pops start a little larger and settle: the "pop".
constexpr float kStartScale = 1.5f;
constexpr float kSettleSeconds = 0.12f;
// The dark rim round a pop's letters.
constexpr engine::Color kRim{0.06f, 0.08f, 0.16f, 0.9f};

}  // namespace

ScorePops::ScorePops(engine::UiSystem* ui) : ui_(ui), font_(engine::Text::kDefaultFont) {}

void ScorePops::Pop(const char* text, engine::Vec3 at, engine::Color color, float size) {
  Slot* slot = &slots_[0];
  for (Slot& s : slots_) {
    if (s.age < 0) {
      slot = &s;
      break;
    }
    if (s.order < slot->order) {
      slot = &s;
    }
  }
  std::strncpy(slot->text.data(), text, kTextSize - 1);
  slot->text[kTextSize - 1] = '\0';
  slot->at = at;
  slot->color = color;
  slot->size = size;
  slot->age = 0;
  slot->order = ++popped_;
}

void ScorePops::Update(float deltaTime) {
  for (Slot& s : slots_) {
    if (s.age >= 0) {
      s.age += deltaTime;
      if (s.age >= kSeconds) {
        s.age = -1;
      }
    }
  }
}

void ScorePops::Clear() {
  for (Slot& s : slots_) {
    s.age = -1;
  }
}

int ScorePops::activeCount() const {
  return static_cast<int>(
      std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.age >= 0; }));
}

const char* ScorePops::newestText() const {
  const Slot* newest = nullptr;
  for (const Slot& s : slots_) {
    if (s.age >= 0 && (newest == nullptr || s.order > newest->order)) {
      newest = &s;
    }
  }
  return newest != nullptr ? newest->text.data() : "";
}

void ScorePops::DrawOverlay(engine::Draw2D& draw) {
  engine::Camera* camera = engine::Camera::main();
  if (ui_ == nullptr || camera == nullptr || activeCount() == 0) {
    return;
  }
  const float shortSide =
      static_cast<float>(std::min(engine::Screen::width(), engine::Screen::height()));
  // One baked height for every pop; the size scales the quads (baking per size would fill the
  // font cache).
  const int pixelHeight = std::max(8, static_cast<int>(shortSide * kHeightShare));
  engine::UiBakedFont* font = ui_->resources().Font(font_, pixelHeight, "font", nullptr);
  if (font == nullptr) {
    return;
  }
  for (const Slot& s : slots_) {
    if (s.age < 0) {
      continue;
    }
    engine::Vec3 screen = camera->WorldToScreenPoint(s.at);
    if (screen.z <= 0) {
      continue;  // behind the camera
    }
    screen.y += shortSide * kRiseShare * (s.age / kSeconds);
    DrawLabel(draw, *font, s, screen);
  }
}

void ScorePops::DrawLabel(engine::Draw2D& draw, engine::UiBakedFont& font, const Slot& slot,
                          engine::Vec3 screen) {
  const float settle = std::min(1.0f, slot.age / kSettleSeconds);
  const float scale = slot.size * (kStartScale + (1 - kStartScale) * settle);
  // Full strength for the first half, then a fade to nothing.
  const float fade = std::clamp(2 - 2 * slot.age / kSeconds, 0.0f, 1.0f);

  engine::Image2D glyph;
  glyph.texture = engine::UiResources::Texture(font.atlas, draw);
  const float atlasW = static_cast<float>(font.atlas.width);
  const float atlasH = static_cast<float>(font.atlas.height);
  float width = 0;
  for (const char* c = slot.text.data(); *c != '\0'; ++c) {
    width += font.Glyph(static_cast<unsigned char>(*c)).advance;
  }
  const float baseline = screen.y - (font.ascent + font.descent) * scale / 2;
  // A dark rim all round the letters keeps them readable over anything: bright grass, a dark
  // hole, a white rim. Eight dark copies a few pixels out, then the letters.
  constexpr int kRimCopies = 8;
  const float rim = std::max(1.5f, 2.5f * scale);
  for (int pass = 0; pass <= kRimCopies; ++pass) {
    const bool letters = pass == kRimCopies;
    const float angle = static_cast<float>(pass) * std::numbers::pi_v<float> / 4;
    const float dx = letters ? 0 : rim * std::cos(angle);
    const float dy = letters ? 0 : rim * std::sin(angle);
    glyph.color = letters
                      ? engine::Color{slot.color.r, slot.color.g, slot.color.b, slot.color.a * fade}
                      : engine::Color{kRim.r, kRim.g, kRim.b, kRim.a * fade};
    float pen = screen.x - width * scale / 2 + dx;
    for (const char* c = slot.text.data(); *c != '\0'; ++c) {
      const engine::UiGlyph& g = font.Glyph(static_cast<unsigned char>(*c));
      if (g.x1 > g.x0 && g.y1 > g.y0) {
        const float w = static_cast<float>(g.x1 - g.x0) * scale;
        const float h = static_cast<float>(g.y1 - g.y0) * scale;
        const float top = baseline - g.yOffset * scale + dy;
        glyph.rect = {pen + g.xOffset * scale, top - h, w, h};
        glyph.uv = {g.x0 / atlasW, g.y0 / atlasH, g.x1 / atlasW, g.y1 / atlasH};
        draw.DrawImage(glyph);
      }
      pen += g.advance * scale;
    }
  }
}
