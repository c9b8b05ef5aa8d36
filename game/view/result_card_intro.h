#pragma once

#include "engine/core/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/reflection.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
}  // namespace engine

// Brings a result screen's card in after its canvas is switched on: the dim behind it starts to
// darken at once, the card and its button wait `delaySeconds` (the last drop plays out under an
// open view), then the card pops in from a smaller size over `inSeconds`. It sits on the result
// canvas, so it starts over each time the canvas is switched on; the canvas itself is switched
// by the UI flow and by nothing here.
class ResultCardIntro : public engine::Component {
 public:
  LT_REFLECT_DECLARE()

  engine::GameObject* content = nullptr;  // the card and its button, hidden while waiting
  engine::RectTransform* card = nullptr;  // pops from a smaller size
  engine::Image* dim = nullptr;           // fades in to its authored alpha
  float delaySeconds = 0.8f;
  float inSeconds = 0.35f;
  float dimSeconds = 0.3f;

  void Awake() override;
  void OnEnable() override;
  void Update(float deltaTime) override;

  // The card's size as a share of its authored size, `t` seconds after the wait: starts at
  // 0.8, overshoots a little and settles at exactly 1 from `inSeconds` on.
  float PopAt(float t) const;

 private:
  bool ready_ = false;
  float elapsed_ = 0;
  float dimAlpha_ = 1;     // authored
  engine::Vec2 cardSize_;  // authored size delta
};
