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
// open view), then slide in together from `slideFrom` canvas units off their place (negative:
// from below, positive: from above) over `inSeconds`, overshooting a little, at their authored
// size all along (a card drawn smaller would crowd its words). It
// sits on the result canvas, so it starts over each time the canvas is switched on; the canvas
// itself is switched by the UI flow and by nothing here. A screen the card `covers` (the play
// HUD under the clear card) stays up until the card comes in, with its gauge shown full, so the
// finished bar is seen before the card takes its place; then it is switched off.
class ResultCardIntro : public engine::Component {
 public:
  LT_REFLECT_DECLARE()

  engine::GameObject* content = nullptr;  // the card and its button, hidden while waiting
  engine::RectTransform* card = nullptr;  // the card itself (authored; kept at its size)
  engine::Image* dim = nullptr;           // fades in to its authored alpha
  engine::GameObject* covers = nullptr;   // optional: kept up until the card comes in
  engine::Image* coveredGauge = nullptr;  // optional: shown full while `covers` stays up
  float delaySeconds = 0.8f;
  float inSeconds = 0.35f;
  float dimSeconds = 0.3f;
  float slideFrom = -240;  // canvas units along y: negative from below, positive from above

  void Awake() override;
  void OnEnable() override;
  void Update(float deltaTime) override;

  // How far along its way in the card is, `t` seconds after the wait: 0 at the start,
  // overshooting a little past 1 and settled at exactly 1 from `inSeconds` on.
  float SlideAt(float t) const;

 private:
  bool ready_ = false;
  float elapsed_ = 0;
  float dimAlpha_ = 1;      // authored
  engine::Vec2 contentAt_;  // the content's authored anchored position
  engine::RectTransform* contentRect_ = nullptr;
};
