#include "engine/tween/tween_runner.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween_anchor.h"

namespace engine {
namespace {

// A tween ends when its elapsed time is this close to its duration, so that 0.2 s over frames of
// 1/60 s ends on the 12th frame despite rounding.
constexpr double kEndSlack = 1e-5;
// tweeny keeps each segment's duration in 16-bit milliseconds.
constexpr uint32_t kMaxSegmentMs = 65535;

// The tween from `start` to `target`: one segment per 65.535 s, with waypoints on the straight
// line, which with linear easing is the same motion as a single segment.
tweeny::tween<float, float, float> BuildScaleTween(Vec3 start, Vec3 target, float seconds) {
  double totalMs = seconds > 0 ? std::round(static_cast<double>(seconds) * 1000.0) : 0.0;
  uint32_t segments =
      std::max<uint32_t>(1, static_cast<uint32_t>(std::ceil(totalMs / kMaxSegmentMs)));
  auto tween = tweeny::from(start.x, start.y, start.z);
  for (uint32_t k = 1; k <= segments; ++k) {
    Vec3 point = k == segments
                     ? target
                     : Lerp(start, target, static_cast<float>(k) / static_cast<float>(segments));
    auto ms = static_cast<uint16_t>(std::clamp<double>(totalMs / segments, 1.0, kMaxSegmentMs));
    tween.to(point.x, point.y, point.z).during(ms);
  }
  return tween;
}

}  // namespace

TweenRunner::TweenRunner(Runtime& runtime) : runtime_(runtime) {
  runtime_.AddFrameHandler(FramePhase::Tweens, this);
}

TweenRunner::~TweenRunner() {
  runtime_.RemoveFrameHandler(this);
}

TweenRunner& TweenRunner::Install(Runtime& runtime) {
  return runtime.AddService(std::make_unique<TweenRunner>(runtime));
}

TweenId TweenRunner::ScaleTo(Transform& transform, Vec3 target, float seconds,
                             std::function<void()> onComplete) {
  GameObject& object = *transform.gameObject();
  if (object.destroyed()) {
    return 0;
  }
  auto* anchor = object.GetComponent<TweenAnchor>();
  if (anchor == nullptr) {
    anchor = object.AddComponent<TweenAnchor>();
  }
  std::weak_ptr<const void> life = anchor->lifeToken();
  if (life.expired()) {
    return 0;  // the object is on its way out
  }
  TweenId id = nextId_++;
  float duration = seconds > 0 && std::isfinite(seconds) ? seconds : 0.0f;
  entries_.push_back(Entry{id, &transform, std::move(life),
                           BuildScaleTween(transform.localScale(), target, duration), target, 0.0,
                           duration, std::move(onComplete), true});
  return id;
}

bool TweenRunner::Cancel(TweenId id) {
  for (Entry& e : entries_) {
    if (e.id == id && e.running) {
      e.running = false;
      return true;
    }
  }
  return false;
}

bool TweenRunner::IsRunning(TweenId id) const {
  for (const Entry& e : entries_) {
    if (e.id == id) {
      return e.running && !e.life.expired();
    }
  }
  return false;
}

int TweenRunner::runningCount() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) {
    return e.running && !e.life.expired();
  }));
}

void TweenRunner::RunPhase(FramePhase phase, float deltaTime) {
  if (phase == FramePhase::Tweens) {
    Tick(deltaTime);
  }
}

void TweenRunner::Tick(float deltaTime) {
  // Callbacks may start tweens (appended, first advanced next frame) or cancel them; entries are
  // reached by index because an append may move them.
  size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    Entry& e = entries_[i];
    if (!e.running) {
      continue;
    }
    if (e.life.expired()) {
      e.running = false;  // the object is gone: no scale, no callback
      continue;
    }
    e.elapsed += deltaTime;
    if (e.elapsed + kEndSlack < e.duration) {
      const auto& scale = e.tween.seek(static_cast<float>(e.elapsed / e.duration));
      e.transform->SetLocalScale({scale[0], scale[1], scale[2]});
      continue;
    }
    e.transform->SetLocalScale(e.target);
    e.running = false;
    std::function<void()> onComplete = std::move(e.onComplete);
    if (onComplete) {
      onComplete();
    }
  }
  std::erase_if(entries_, [](const Entry& e) { return !e.running; });
}

namespace Tween {
namespace {

TweenRunner* Runner() {
  return Runtime::HasCurrent() ? Runtime::Current().GetService<TweenRunner>() : nullptr;
}

}  // namespace

TweenId ScaleTo(Transform& transform, Vec3 target, float seconds,
                std::function<void()> onComplete) {
  TweenRunner* runner = Runner();
  return runner != nullptr ? runner->ScaleTo(transform, target, seconds, std::move(onComplete)) : 0;
}

bool Cancel(TweenId id) {
  TweenRunner* runner = Runner();
  return runner != nullptr && runner->Cancel(id);
}

bool IsRunning(TweenId id) {
  TweenRunner* runner = Runner();
  return runner != nullptr && runner->IsRunning(id);
}

}  // namespace Tween
}  // namespace engine
