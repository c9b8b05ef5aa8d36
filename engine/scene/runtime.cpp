/*
 * Drives the game one frame at a time over two scenes: an active one that loads replace, and a
 * persistent one that outlives them. A frame first settles the pause request, then takes either
 * the full path or the shorter paused one. Both paths flush destroyed objects before drawing and
 * carry out a postponed scene load last. Engine modules join in through handlers, which run in
 * registration order within a phase. The flag inFrame_ ties this together: while it is set, a
 * scene load is only noted, so no scene is replaced under the code that runs in it.
 */
#include "engine/scene/runtime.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/time.h"

namespace engine {
namespace {
Runtime* g_current = nullptr;
// A long stall (a debugger, a slow load) would otherwise run many physics steps in one frame.
constexpr int kMaxFixedStepsPerFrame = 8;
}  // namespace

Runtime::Runtime()
    : activeScene_(std::make_unique<Scene>("")),
      persistentScene_(std::make_unique<Scene>("DontDestroyOnLoad")) {
  // When this throws, the destructor does not run, so g_current keeps pointing at the first
  // runtime.
  if (g_current != nullptr) {
    throw std::logic_error("only one engine::Runtime may exist at a time");
  }
  g_current = this;
  // The clock is process-wide, so a later runtime must not go on from the time and frame count of
  // an earlier one.
  Time::Current() = Time{};
  activeScene_->AttachToRuntime(*this);
  persistentScene_->AttachToRuntime(*this);
}

Runtime::~Runtime() {
  // Scenes go first: their components unregister from the services (physics, navigation...).
  activeScene_.reset();
  persistentScene_.reset();
  // g_current is cleared only after this, so Current() still works in the destructors of services
  // and components.
  services_.clear();
  g_current = nullptr;
}

Runtime& Runtime::Current() {
  if (g_current == nullptr) {
    throw std::logic_error("no engine::Runtime exists");
  }
  return *g_current;
}

bool Runtime::HasCurrent() {
  return g_current != nullptr;
}

void Runtime::LoadScene(std::string name) {
  if (inFrame_) {
    // A later request in the same frame overwrites an earlier one: after LoadScene("A") and
    // LoadScene("B"), only B is loaded.
    pendingScene_ = std::move(name);
    hasPendingScene_ = true;
    return;
  }
  SwitchScene(name);
}

void Runtime::SwitchScene(const std::string& name) {
  if (content_ == nullptr) {
    throw std::logic_error("Runtime::LoadScene(\"" + name + "\") without a content source");
  }
  // Loading comes before the old scene is dropped, so if the content source throws, the active
  // scene stays as it was.
  std::unique_ptr<Scene> next = content_->LoadScene(name);
  // The old scene's objects are destroyed before the new one wakes, as on a real scene switch.
  activeScene_.reset();
  activeScene_ = std::move(next);
  activeScene_->AttachToRuntime(*this);
  if (onSceneLoaded) {
    onSceneLoaded(name);
  }
}

void Runtime::DontDestroyOnLoad(GameObject* root) {
  if (root == nullptr) {
    return;
  }
  Scene& from = root->scene();
  if (&from == persistentScene_.get()) {
    return;
  }
  from.MoveRootTo(root, *persistentScene_);
}

GameObject* Runtime::LoadResource(std::string_view path) {
  return content_ != nullptr ? content_->LoadResource(path) : nullptr;
}

void Runtime::AddFrameHandler(FramePhase phase, FrameHandler* handler) {
  handlers_.emplace_back(phase, handler);
}

void Runtime::RemoveFrameHandler(FrameHandler* handler) {
  // Drops the handler from every phase it was registered for.
  std::erase_if(handlers_, [handler](const auto& entry) { return entry.second == handler; });
}

Subscription Runtime::SubscribePause(PauseListener* listener) {
  pauseListeners_.push_back(listener);
  ListenerKey key;
  key.receiver = listener;
  return MakeSubscription(key);
}

void Runtime::Unsubscribe(const ListenerKey& key) {
  auto it = std::find(pauseListeners_.begin(), pauseListeners_.end(), key.receiver);
  if (it == pauseListeners_.end()) {
    return;
  }
  if (tellingPause_) {
    *it = nullptr;
  } else {
    pauseListeners_.erase(it);
  }
}

void Runtime::ApplyPauseRequest() {
  // Only the last request before a frame counts: SetPaused(true) followed by SetPaused(false) in a
  // running game tells nobody.
  if (pauseRequested_ == paused_) {
    return;
  }
  // Set before the listeners are told, so paused() already gives them the new state.
  paused_ = pauseRequested_;
  // By index, up to the count at the start: a listener added while they are told hears of the
  // next change, and one removed meanwhile is null until the end.
  tellingPause_ = true;
  const size_t count = pauseListeners_.size();
  for (size_t i = 0; i < count; ++i) {
    if (pauseListeners_[i] != nullptr) {
      pauseListeners_[i]->OnPauseChanged(paused_);
    }
  }
  tellingPause_ = false;
  std::erase(pauseListeners_, nullptr);
}

void Runtime::RunPhase(FramePhase phase, float deltaTime) {
  // By index, because a handler may register another one and make the vector reallocate.
  for (size_t i = 0; i < handlers_.size(); ++i) {
    if (handlers_[i].first == phase) {
      handlers_[i].second->RunPhase(phase, deltaTime);
    }
  }
}

void Runtime::RunFrame(float deltaTime) {
  // inFrame_ is still false here, so a pause listener that calls LoadScene switches the scene at
  // once.
  ApplyPauseRequest();
  Time& time = Time::Current();
  if (paused_) {
    RunPausedFrame();
    return;
  }
  time.deltaTime = deltaTime;
  time.time += deltaTime;
  time.frameCount += 1;
  inFrame_ = true;

  RunPhase(FramePhase::Input, deltaTime);

  // Time left over is carried to the next frame. With a fixedDeltaTime of 0.02, a frame of 0.05 s
  // runs two steps and keeps about 0.01.
  fixedAccumulator_ += deltaTime;
  int steps = 0;
  // A small tolerance keeps 1/60 s frames from drifting a step late through rounding.
  while (fixedAccumulator_ + 1e-6f >= time.fixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
    fixedAccumulator_ -= time.fixedDeltaTime;
    ++steps;
    activeScene_->RunFixedUpdate(time.fixedDeltaTime);
    persistentScene_->RunFixedUpdate(time.fixedDeltaTime);
    RunPhase(FramePhase::PhysicsStep, time.fixedDeltaTime);
  }
  // At the limit the remaining time is dropped, not caught up later: a 1 s stall with steps of
  // 0.02 simulates 0.16 s.
  if (steps == kMaxFixedStepsPerFrame) {
    fixedAccumulator_ = 0;
  }

  RunPhase(FramePhase::UiEvents, deltaTime);
  activeScene_->RunStartAndUpdate(deltaTime);
  persistentScene_->RunStartAndUpdate(deltaTime);
  routines_.Tick(deltaTime, time.frameCount);
  RunPhase(FramePhase::Tweens, deltaTime);
  RunPhase(FramePhase::Animation, deltaTime);
  RunPhase(FramePhase::Navigation, deltaTime);

  // Flushed before drawing, so the render handlers run after the removal; a Destroy made while
  // rendering waits for the next frame's flush.
  activeScene_->FlushDestroyed();
  persistentScene_->FlushDestroyed();
  RunPhase(FramePhase::Render, deltaTime);
  inFrame_ = false;

  if (hasPendingScene_) {
    // Cleared first, so a load that throws is not tried again on the next frame.
    hasPendingScene_ = false;
    SwitchScene(pendingScene_);
  }
}

void Runtime::RunPausedFrame() {
  Time& time = Time::Current();
  // time.time and fixedAccumulator_ are left alone, so the game resumes exactly where it stopped;
  // only frameCount goes on.
  time.deltaTime = 0;
  time.frameCount += 1;
  inFrame_ = true;
  RunPhase(FramePhase::Input, 0);
  RunPhase(FramePhase::UiEvents, 0);
  activeScene_->FlushDestroyed();
  persistentScene_->FlushDestroyed();
  RunPhase(FramePhase::Render, 0);
  inFrame_ = false;
  if (hasPendingScene_) {
    hasPendingScene_ = false;
    SwitchScene(pendingScene_);
  }
}

}  // namespace engine
