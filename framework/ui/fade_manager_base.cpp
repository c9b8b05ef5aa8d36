/*
 * Steps the image's alpha in a routine, with at most one fade at a time. Open and Close first stop
 * the running fade, then start cor and keep its id in routine, where 0 means none. setColor is the
 * working copy of the image's colour; the two must agree when a fade starts, because cor takes its
 * step from one and tests the other.
 */
#include "framework/ui/fade_manager_base.h"

#include "engine/scene/reflection.h"
#include "engine/scene/runtime.h"
#include "engine/ui/image.h"

LT_REFLECT(RuvoUtility::FadeManagerBase, "RuvoUtility::FadeManagerBase",
           t.Field("image", &RuvoUtility::FadeManagerBase::image))

namespace RuvoUtility {

void FadeManagerBase::init() {
  setColor = image->color;
  SetAlphaZero();
}

// Does not stop a running fade, which goes on from the new alpha with its old step.
void FadeManagerBase::SetAlpha(float alpha) {
  setColor.a = alpha;
  image->color = setColor;
}

void FadeManagerBase::SetAlphaOne() {
  SetAlpha(1);
  enableInput(false);
}

void FadeManagerBase::SetAlphaZero() {
  SetAlpha(0);
  enableInput(true);
}

void FadeManagerBase::enableInput(bool isEnable) {
  image->raycastTarget = !isEnable;
}

void FadeManagerBase::StopFade() {
  if (routine != 0) {
    StopRoutine(routine);
    routine = 0;
  }
}

bool FadeManagerBase::isFading() const {
  return routine != 0 && engine::Runtime::HasCurrent() &&
         engine::Runtime::Current().routines().IsRunning(routine);
}

void FadeManagerBase::Open(std::function<void()> cb, float dur) {
  StopFade();
  routine = StartRoutine(cor(true, std::move(cb), dur));
}

void FadeManagerBase::Close(std::function<void()> cb, float dur) {
  StopFade();
  routine = StartRoutine(cor(false, std::move(cb), dur));
}

void FadeManagerBase::CloseAndOpen(std::function<void()> cbClosed, float dur) {
  StopFade();
  Close(
      [this, cbClosed = std::move(cbClosed), dur] {
        if (cbClosed) {
          cbClosed();
        }
        // Open is virtual, so a FadeManager also hides its loading object here.
        Open(nullptr, dur);
      },
      dur);
}

engine::Routine FadeManagerBase::cor(bool isOpen, std::function<void()> cb, float dur) {
  enableInput(false);
  const float endAlpha = isOpen ? 0.0f : 1.0f;
  // The step depends on the starting alpha: with dur 0.5, closing from 0 adds 1/30 a step and
  // closing from 0.5 adds 1/60, about 30 steps either way.
  const float deltaAlpha = (endAlpha - image->color.a) / (dur * 60.0f);
  const engine::WaitSeconds wait{1.0f / 60.0f};
  bool isDone = false;
  while (true) {
    if ((isOpen && setColor.a <= endAlpha) || (!isOpen && setColor.a >= endAlpha)) {
      isDone = true;
    }
    // The finishing step still moves once more; the alpha is set exactly right after the wait.
    setColor.a += deltaAlpha;
    image->color = setColor;
    co_await wait;
    if (isDone) {
      break;
    }
  }
  SetAlpha(endAlpha);
  enableInput(isOpen);
  // Cleared before the callback, which may start another fade as CloseAndOpen does. Otherwise
  // StopFade would stop the routine that is still running the callback, and a later reset would
  // lose the new id.
  routine = 0;
  if (cb) {
    cb();
  }
}

}  // namespace RuvoUtility
