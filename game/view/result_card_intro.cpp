#include "game/view/result_card_intro.h"

#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

LT_REFLECT(ResultCardIntro, "ResultCardIntro",
           t.Field("content", &ResultCardIntro::content)
               .Required()
               .Field("card", &ResultCardIntro::card)
               .Required()
               .Field("dim", &ResultCardIntro::dim)
               .Required()
               .Field("delaySeconds", &ResultCardIntro::delaySeconds)
               .Field("inSeconds", &ResultCardIntro::inSeconds)
               .Field("dimSeconds", &ResultCardIntro::dimSeconds))

namespace {
constexpr float kStartShare = 0.8f;
// Strength of the overshoot of the ease-out-back curve (the usual 1.70158 gives ~10 %).
constexpr float kOvershoot = 1.70158f;
}  // namespace

void ResultCardIntro::Awake() {
  dimAlpha_ = dim->color.a;
  cardSize_ = card->sizeDelta();
  ready_ = true;
}

void ResultCardIntro::OnEnable() {
  if (!ready_) {
    return;
  }
  elapsed_ = 0;
  content->SetActive(false);
  dim->color.a = 0;
  card->SetSizeDelta(cardSize_ * kStartShare);
}

float ResultCardIntro::PopAt(float t) const {
  if (inSeconds <= 0 || t >= inSeconds) {
    return 1;
  }
  const float p = t / inSeconds - 1;  // -1 .. 0
  const float eased = 1 + (kOvershoot + 1) * p * p * p + kOvershoot * p * p;
  return kStartShare + (1 - kStartShare) * eased;
}

void ResultCardIntro::Update(float deltaTime) {
  if (!ready_) {
    return;
  }
  elapsed_ += deltaTime;
  dim->color.a = dimSeconds > 0 ? dimAlpha_ * engine::Clamp01(elapsed_ / dimSeconds) : dimAlpha_;
  if (elapsed_ < delaySeconds) {
    return;
  }
  if (!content->activeSelf()) {
    content->SetActive(true);
  }
  card->SetSizeDelta(cardSize_ * PopAt(elapsed_ - delaySeconds));
}
