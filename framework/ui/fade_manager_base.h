#pragma once

#include <functional>

#include "engine/core/color.h"
#include "engine/core/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/reflected.h"

namespace engine {
class Image;
}

namespace RuvoUtility {

// A full-screen image whose alpha is stepped between 0 (open: the screen shows) and 1 (closed).
// While a fade runs, and while closed, the image catches every touch on the UI below. Starting a
// fade stops the one in progress where it stands; the stopped fade's callback never runs.
class FadeManagerBase : public engine::Component {
 public:
  LT_REFLECT_DECLARE()

  static constexpr float DefaultDur = 0.366f;  // seconds

  engine::Image* image = nullptr;

  void SetAlpha(float alpha);
  virtual void SetAlphaOne();
  virtual void SetAlphaZero();
  virtual void Open(std::function<void()> cb, float dur);
  void Close(std::function<void()> cb, float dur);
  void CloseAndOpen(std::function<void()> cbClosed, float dur);

  engine::Color color() const { return setColor; }
  bool isFading() const;

 protected:
  void init();
  void StopFade();
  // The fade: a constant step per resumption of at least 1/60 s, so at lower frame rates it
  // lasts longer than `dur`; it ends on exactly 0 or 1.
  engine::Routine cor(bool isOpen, std::function<void()> cb, float dur);

  engine::Color setColor;
  engine::RoutineId routine = 0;

 private:
  void enableInput(bool isEnable);
};

}  // namespace RuvoUtility
