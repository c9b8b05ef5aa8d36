/*
 * Implements a click event whose listeners may change while it is being raised, and a button that
 * tints a graphic to match its state. Removing a listener marks its entry, and erasing waits until
 * the outermost Invoke() has ended, so the indexes of running calls keep their meaning. Listeners
 * added by receiver and key share one list with those owned by a subscription, which are found by
 * number.
 */
#include "engine/ui/button.h"

#include <algorithm>
#include <cstring>

#include "engine/scene/game_object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_system.h"

namespace engine {

LT_REFLECT(Button, "Button",
           t.Field("interactable", &Button::interactable)
               .Field("targetGraphic", &Button::targetGraphic)
               .Field("pressedColor", &Button::pressedColor)
               .Field("disabledColor", &Button::disabledColor);)

void ButtonClickedEvent::AddListener(const void* receiver, std::string_view key,
                                     std::function<void()> fn) {
  listeners_.push_back({receiver, std::string(key), std::move(fn)});
}

void ButtonClickedEvent::RemoveListener(const void* receiver, std::string_view key) {
  for (Listener& l : listeners_) {
    if (l.receiver == receiver && l.key == key) {
      l.removed = true;
    }
  }
  EraseRemovedUnlessInvoking();
}

Subscription ButtonClickedEvent::Subscribe(std::function<void()> fn) {
  Listener listener{nullptr, std::string(), std::move(fn)};
  // Numbers start at 1, so Unsubscribe() cannot match an entry from AddListener, whose id stays 0.
  listener.id = ++lastId_;
  ListenerKey key;
  static_assert(sizeof listener.id <= sizeof key.bytes);
  std::memcpy(key.bytes, &listener.id, sizeof listener.id);
  listeners_.push_back(std::move(listener));
  return MakeSubscription(key);
}

void ButtonClickedEvent::Unsubscribe(const ListenerKey& key) {
  uint64_t id = 0;
  std::memcpy(&id, key.bytes, sizeof id);
  for (Listener& l : listeners_) {
    if (l.id == id) {
      l.removed = true;
    }
  }
  EraseRemovedUnlessInvoking();
}

void ButtonClickedEvent::EraseRemovedUnlessInvoking() {
  // In a nested Invoke() the depth is still above zero when the inner call ends, so the outer call
  // does the erasing.
  if (invoking_ == 0) {
    std::erase_if(listeners_, [](const Listener& l) { return l.removed; });
  }
}

int ButtonClickedEvent::listenerCount() const {
  return static_cast<int>(std::count_if(listeners_.begin(), listeners_.end(),
                                        [](const Listener& l) { return !l.removed; }));
}

void ButtonClickedEvent::Invoke() {
  ++invoking_;
  // Listeners added meanwhile land past `count`; entries never move while invoking_ > 0
  // except by push_back, so index access stays valid.
  const size_t count = listeners_.size();
  try {
    for (size_t i = 0; i < count; ++i) {
      if (!listeners_[i].removed) {
        // A copy: the listener may add others, which can move the vector's storage.
        std::function<void()> fn = listeners_[i].fn;
        fn();
      }
    }
  } catch (...) {
    // A throwing listener ends the round and the rest are not called. The depth must still be
    // restored, or marked entries would never be erased again.
    --invoking_;
    EraseRemovedUnlessInvoking();
    throw;
  }
  --invoking_;
  EraseRemovedUnlessInvoking();
}

Graphic* Button::Target() const {
  return targetGraphic != nullptr ? targetGraphic : gameObject()->GetComponent<Graphic>();
}

void Button::Update(float) {
  if (Graphic* target = Target()) {
    // Not interactable takes precedence over pressed. The tint is set on every update, so one
    // applied to the target elsewhere is overwritten.
    target->SetTint(!interactable ? disabledColor : pressed_ ? pressedColor : Color{});
  }
}

void Button::OnDisable() {
  // A button disabled in mid-press would otherwise still count as pressed, and show it, when
  // enabled again.
  pressed_ = false;
  if (Graphic* target = Target()) {
    target->SetTint({});
  }
  if (Runtime::HasCurrent()) {
    if (UiSystem* ui = Runtime::Current().GetService<UiSystem>()) {
      ui->ForgetButton(this);
    }
  }
}

}  // namespace engine
