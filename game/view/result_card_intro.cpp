/*
 * Plays a result card's entrance as a timeline on one clock, elapsed_. Awake records the authored
 * look, OnEnable rewinds to the hidden start, and Update fades the dim, waits out the delay, then
 * swaps the covered screen for the content and slides it in.
 */
#include "game/view/result_card_intro.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/content_origin.h"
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
               .Field("covers", &ResultCardIntro::covers)
               .Field("coveredGauge", &ResultCardIntro::coveredGauge)
               .Field("delaySeconds", &ResultCardIntro::delaySeconds)
               .Field("inSeconds", &ResultCardIntro::inSeconds)
               .Field("dimSeconds", &ResultCardIntro::dimSeconds)
               .Field("slideFrom", &ResultCardIntro::slideFrom))

namespace {
// Strength of the overshoot of the ease-out-back curve (the usual 1.70158 gives ~10 %).
constexpr float kOvershoot = 1.70158f;
}  // namespace

void ResultCardIntro::Awake() {
  // The references are required (the loader refuses a screen without them); that the content
  // can be moved is not.
  contentRect_ = content->GetComponent<engine::RectTransform>();
  // Leaves ready_ false, which turns OnEnable and Update into no-ops.
  if (contentRect_ == nullptr) {
    engine::Log::Error(engine::ContentMessage(*this, "content", "expected a RectTransform"));
    return;
  }
  // Taken once, before OnEnable overwrites both; reading them at each enable would pick up values
  // the animation had changed.
  dimAlpha_ = dim->color.a;
  contentAt_ = contentRect_->anchoredPosition();
  ready_ = true;
}

void ResultCardIntro::OnEnable() {
  if (!ready_) {
    return;
  }
  elapsed_ = 0;
  content->SetActive(false);
  dim->color.a = 0;
  contentRect_->SetAnchoredPosition(contentAt_ + engine::Vec2{0, slideFrom});
  // The UI flow switched the covered screen off just before this one came on.
  if (covers != nullptr) {
    covers->SetActive(true);
  }
  if (coveredGauge != nullptr) {
    coveredGauge->fillAmount = 1;
  }
}

float ResultCardIntro::SlideAt(float t) const {
  if (inSeconds <= 0 || t >= inSeconds) {
    return 1;
  }
  const float p = std::max(t, 0.0f) / inSeconds - 1;  // -1 .. 0
  // Gives 0 at p = -1 and 1 at p = 0. Halfway, p = -0.5 gives about 1.09, so a slideFrom of -240
  // puts the content some 21 units above its place before it settles.
  return 1 + (kOvershoot + 1) * p * p * p + kOvershoot * p * p;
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
  // True only on the first frame after the wait, so the covered screen is switched off once per
  // run.
  if (!content->activeSelf()) {
    content->SetActive(true);
    if (covers != nullptr) {
      covers->SetActive(false);
    }
  }
  const float along = SlideAt(elapsed_ - delaySeconds);
  contentRect_->SetAnchoredPosition(contentAt_ + engine::Vec2{0, slideFrom * (1 - along)});
}
