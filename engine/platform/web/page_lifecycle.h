#pragma once

#include <functional>

namespace engine::platform {

// The page's own events that SDL's window does not report: the page hidden or shown
// (visibilitychange: a phone's home button, another tab), and the canvas's WebGL context lost
// and restored. A lost context is kept restorable (its event's default is prevented); restored,
// the same context comes back with none of its objects. Registered while this object lives;
// the callbacks run between frames, from the browser's event loop.
class PageLifecycle {
 public:
  struct Callbacks {
    std::function<void(bool visible)> visibilityChanged;
    std::function<void()> contextLost;
    std::function<void()> contextRestored;
  };

  // `canvas` is the CSS selector of the canvas the context draws into ("#canvas").
  PageLifecycle(const char* canvas, Callbacks callbacks);
  ~PageLifecycle();
  PageLifecycle(const PageLifecycle&) = delete;
  PageLifecycle& operator=(const PageLifecycle&) = delete;

  bool contextLost() const { return contextLost_; }

 private:
  static int OnVisibility(int type, const void* event, void* self);
  static int OnContextLost(int type, const void* reserved, void* self);
  static int OnContextRestored(int type, const void* reserved, void* self);

  const char* canvas_;
  Callbacks callbacks_;
  bool contextLost_ = false;
};

}  // namespace engine::platform
