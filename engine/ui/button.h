#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/subscription.h"
#include "engine/scene/component.h"
#include "engine/scene/reflected.h"
#include "engine/ui/graphic.h"

namespace engine {

// The listeners of a button's click. A listener is known by its (receiver, key) pair, so a
// receiver can remove a listener it added without keeping the function: adding the same pair
// twice calls it twice, and RemoveListener removes every listener with the pair. Subscribe adds
// a listener owned by the handle it returns instead.
class ButtonClickedEvent : public SubscriptionSource {
 public:
  ButtonClickedEvent() = default;
  ~ButtonClickedEvent() = default;

  void AddListener(const void* receiver, std::string_view key, std::function<void()> fn);
  void RemoveListener(const void* receiver, std::string_view key);
  // A listener that stays until the handle is reset or destroyed (or the button goes).
  Subscription Subscribe(std::function<void()> fn);
  int listenerCount() const;

  // Calls the listeners in the order they were added. A listener may add or remove listeners
  // of this event while it runs: the ones removed are not called any more, the ones added are
  // called from the next Invoke on.
  void Invoke();

 private:
  struct Listener {
    const void* receiver;
    std::string key;
    std::function<void()> fn;
    bool removed = false;
    uint64_t id = 0;  // non-zero for a listener owned by a Subscription
  };
  void Unsubscribe(const ListenerKey& key) override;
  // Entries marked removed stay in place while a call is running, so that indexes hold.
  void EraseRemovedUnlessInvoking();

  std::vector<Listener> listeners_;
  int invoking_ = 0;  // nesting depth; removal only marks entries while > 0
  uint64_t lastId_ = 0;
};

// Turns a press and release over its object (or its children) into onClick. The UiSystem
// delivers clicks; the button tints its target graphic while pressed or not interactable.
class Button : public Component {
 public:
  LT_REFLECT_DECLARE()

  bool interactable = true;
  // Tinted while pressed; null: the first Graphic on the button's object.
  Graphic* targetGraphic = nullptr;
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  ButtonClickedEvent onClick;

  bool isPressed() const { return pressed_; }
  // The UiSystem's calls: the pointer went down on the button, or let it go.
  void SetPressed(bool pressed) { pressed_ = pressed; }

  void Update(float deltaTime) override;
  void OnDisable() override;

 private:
  Graphic* Target() const;
  bool pressed_ = false;
};

}  // namespace engine
