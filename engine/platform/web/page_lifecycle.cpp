/*
 * Hooks three browser events to one object: the constructor registers the handlers with `this` as
 * user data, and the destructor removes them. Each handler casts that pointer back, updates the
 * lost flag where it applies, and runs the matching callback if one is set.
 */
#include "engine/platform/web/page_lifecycle.h"

#include <emscripten/html5.h>

#include <utility>

namespace engine::platform {

PageLifecycle::PageLifecycle(const char* canvas, Callbacks callbacks)
    : canvas_(canvas), callbacks_(std::move(callbacks)) {
  // The lambda has the exact signature Emscripten wants and forwards to a member taking void
  // pointers, which keeps Emscripten's types out of the header.
  emscripten_set_visibilitychange_callback(
      this, EM_FALSE, [](int type, const EmscriptenVisibilityChangeEvent* event, void* self) {
        return OnVisibility(type, event, self);
      });
  emscripten_set_webglcontextlost_callback(canvas_, this, EM_FALSE, &PageLifecycle::OnContextLost);
  emscripten_set_webglcontextrestored_callback(canvas_, this, EM_FALSE,
                                               &PageLifecycle::OnContextRestored);
}

// A null callback unregisters; otherwise the browser would call handlers with a dangling pointer.
// The selector is used again here, and only its pointer was stored, so the string must outlive
// this object.
PageLifecycle::~PageLifecycle() {
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
  emscripten_set_webglcontextlost_callback(canvas_, nullptr, EM_FALSE, nullptr);
  emscripten_set_webglcontextrestored_callback(canvas_, nullptr, EM_FALSE, nullptr);
}

int PageLifecycle::OnVisibility(int, const void* event, void* self) {
  auto* page = static_cast<PageLifecycle*>(self);
  const auto* change = static_cast<const EmscriptenVisibilityChangeEvent*>(event);
  if (page->callbacks_.visibilityChanged) {
    page->callbacks_.visibilityChanged(change->hidden == 0);
  }
  return EM_FALSE;
}

int PageLifecycle::OnContextLost(int, const void*, void* self) {
  auto* page = static_cast<PageLifecycle*>(self);
  // Set before the callback, so that contextLost() is already true inside it.
  page->contextLost_ = true;
  if (page->callbacks_.contextLost) {
    page->callbacks_.contextLost();
  }
  return EM_TRUE;  // prevents the default: without it the browser never restores the context
}

int PageLifecycle::OnContextRestored(int, const void*, void* self) {
  auto* page = static_cast<PageLifecycle*>(self);
  // Cleared first, so a callback that rebuilds GL objects sees the context as usable.
  page->contextLost_ = false;
  if (page->callbacks_.contextRestored) {
    page->callbacks_.contextRestored();
  }
  return EM_FALSE;
}

}  // namespace engine::platform
