#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/vec.h"
#include "engine/scene/runtime.h"
#include "engine/tween/tweeny_include.h"

namespace engine {

class Transform;

// Identifies a started tween; 0 is "none".
using TweenId = uint64_t;

// Runs the tweens in the tweens phase of each frame, after routines. A tween's completion
// callback runs inside that phase, once, on the frame its duration is reached; a cancelled tween
// or one whose object was destroyed ends without it.
class TweenRunner : public RuntimeService, public FrameHandler {
 public:
  explicit TweenRunner(Runtime& runtime);
  ~TweenRunner() override;
  TweenRunner(const TweenRunner&) = delete;
  TweenRunner& operator=(const TweenRunner&) = delete;

  // Creates the runner as a service of `runtime`, registered for FramePhase::Tweens.
  static TweenRunner& Install(Runtime& runtime);

  // Scales `transform` (its local scale) from the present scale to `target` over `seconds`
  // with the library's default (linear) easing. Tweens started during the phase begin on the
  // next frame; `seconds` <= 0 lands on the target at the next phase.
  TweenId ScaleTo(Transform& transform, Vec3 target, float seconds,
                  std::function<void()> onComplete);
  // Stops a running tween where it is, without its callback; false when it was not running.
  bool Cancel(TweenId id);
  bool IsRunning(TweenId id) const;
  int runningCount() const;

  void RunPhase(FramePhase phase, float deltaTime) override;
  // Advances every tween by `deltaTime` seconds.
  void Tick(float deltaTime);

 private:
  struct Entry {
    TweenId id;
    Transform* transform;            // valid while `life` has not expired
    std::weak_ptr<const void> life;  // the object's TweenAnchor token
    tweeny::tween<float, float, float> tween;
    Vec3 target;
    double elapsed;   // seconds; double so that long tweens do not drift
    double duration;  // seconds
    std::function<void()> onComplete;
    bool running;
  };

  Runtime& runtime_;
  std::vector<Entry> entries_;  // finished ones are removed at the end of each pass
  TweenId nextId_ = 1;
};

// The tween calls of game code; they reach the runtime's TweenRunner. Without one they do
// nothing (ScaleTo returns 0 and never calls back).
namespace Tween {

TweenId ScaleTo(Transform& transform, Vec3 target, float seconds, std::function<void()> onComplete);
bool Cancel(TweenId id);
bool IsRunning(TweenId id);

}  // namespace Tween
}  // namespace engine
