#pragma once

#include <array>
#include <string>

#include "engine/core/color.h"
#include "engine/core/vec.h"
#include "engine/render/draw2d.h"

namespace engine {
struct UiBakedFont;
class UiSystem;
}  // namespace engine

// Short labels that pop up over the scene where something happened ("+1" over a drop, "x3" for
// several drops of one loop), rise and fade. A fixed set of slots: a new pop takes the oldest
// slot, so nothing is allocated while playing.
class ScorePops : public engine::Overlay2D {
 public:
  static constexpr int kSlots = 12;
  static constexpr int kTextSize = 12;

  // `ui` supplies the font; null draws nothing (still keeps the pops, for tests).
  explicit ScorePops(engine::UiSystem* ui);

  // A label over the world point `at`; `size` scales the lettering (1 for a plain drop).
  void Pop(const char* text, engine::Vec3 at, engine::Color color, float size);
  void Update(float deltaTime);
  void Clear();

  int activeCount() const;
  // The text of the most recent pop still showing, or "" (tests).
  const char* newestText() const;

  void DrawOverlay(engine::Draw2D& draw) override;

 private:
  struct Slot {
    std::array<char, kTextSize> text{};
    engine::Vec3 at;
    engine::Color color;
    float size = 1;
    float age = -1;  // seconds shown; negative: free
    unsigned order = 0;
  };
  void DrawLabel(engine::Draw2D& draw, engine::UiBakedFont& font, const Slot& slot,
                 engine::Vec3 screen);

  engine::UiSystem* ui_;
  std::string font_;  // kept, so that the per-frame font lookup builds no string
  std::array<Slot, kSlots> slots_{};
  unsigned popped_ = 0;
};
