#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "engine/core/subscription.h"

namespace RuvoUtility {

// A named event channel: an ordered list of listeners raised with the payload values T...
// (zero to four in this code base). A listener is one method bound to one receiver object; two
// listeners are equal when they name the same method on the same receiver (by address), so a
// freshly made listener removes the subscribed one.
//
// A raise walks the live list from the newest subscriber down to the oldest by position and
// copies nothing, so a listener may remove itself or any later subscriber while it is called,
// a listener subscribed during a raise is first called by the next raise, and raises may nest.
//
// Subscribe hands back an engine::Subscription that removes the listener when its owner drops it;
// a handle outliving the channel (the level's table was replaced) does nothing.
template <class... T>
class Communicator : public engine::SubscriptionSource {
 public:
  Communicator() = default;
  ~Communicator() = default;

  // Number of listeners; equals the list's length after every add, remove and clear.
  int32_t count = 0;

  // Subscribes `method` on `receiver`; nothing happens when the same pair is subscribed already.
  // The method may be declared in a base class of the receiver and may take its parameters in
  // any form the payload converts to (for example `const Vec3&` for a `Vec3` channel).
  template <class R, class C, class... A>
  void AddListener(R* receiver, void (C::*method)(A...)) {
    Listener listener = MakeListener(receiver, method);
    if (Find(listener.key) < 0) {
      actionList_.push_back(listener);
    }
    count = static_cast<int32_t>(actionList_.size());
  }

  // AddListener, with a handle that removes the listener again when it is reset or destroyed.
  // When the pair is subscribed already the handle is empty: the first subscription stays the
  // one that owns the listener.
  template <class R, class C, class... A>
  engine::Subscription Subscribe(R* receiver, void (C::*method)(A...)) {
    Listener listener = MakeListener(receiver, method);
    if (Find(listener.key) >= 0) {
      return {};
    }
    actionList_.push_back(listener);
    count = static_cast<int32_t>(actionList_.size());
    return MakeSubscription(listener.key);
  }

  // Removes the first listener equal to (receiver, method); later listeners move down one place.
  template <class R, class C, class... A>
  void RemoveListener(R* receiver, void (C::*method)(A...)) {
    Remove(MakeListener(receiver, method).key);
  }

  // Calls the listeners present now, newest first. A listener that throws ends the raise: the
  // exception reaches the raiser and the older listeners are not called.
  void Invoke(T... args) {
    for (int32_t i = count - 1; i >= 0; --i) {
      // Positions still to visit are lower than the current one, so removals of the current or a
      // later listener never move them. Removing an earlier subscriber during a raise is outside
      // the contract; a position that no longer exists is then skipped rather than read.
      if (static_cast<size_t>(i) >= actionList_.size()) {
        continue;
      }
      // A copy of the 40-byte entry: the call may append listeners and move the list.
      Listener listener = actionList_[static_cast<size_t>(i)];
      listener.thunk(listener.key, args...);
    }
  }

  void Clear() {
    actionList_.clear();
    count = 0;
  }

 private:
  using Thunk = void (*)(const engine::ListenerKey& key, T... args);

  struct Listener {
    // Receiver (as the class that declares the method), method bytes, and a tag per (class,
    // method signature) that also tells methods of unrelated classes apart whose receivers happen
    // to share an address.
    engine::ListenerKey key;
    Thunk thunk;
  };

  template <class C, class... A>
  static inline const char kMethodTag = 0;

  template <class C, class... A>
  static void Call(const engine::ListenerKey& key, T... args) {
    using Method = void (C::*)(A...);
    Method method;
    std::memcpy(&method, key.bytes, sizeof method);
    (static_cast<C*>(const_cast<void*>(key.receiver))->*method)(args...);
  }

  template <class R, class C, class... A>
  static Listener MakeListener(R* receiver, void (C::*method)(A...)) {
    static_assert(std::is_base_of_v<C, R>, "the method must belong to the receiver's class");
    static_assert(sizeof...(A) == sizeof...(T), "the method must take the channel's payload");
    static_assert(std::is_invocable_v<void (C::*)(A...), C*, T...>,
                  "the channel's payload must convert to the method's parameters");
    using Method = void (C::*)(A...);
    static_assert(sizeof(Method) <= sizeof(engine::ListenerKey::bytes),
                  "unsupported member pointer size");
    Listener listener{};
    // The receiver is kept as the class that declares the method, so that a receiver reached
    // through a derived pointer and through a base pointer gives the same listener.
    listener.key.receiver = static_cast<const void*>(static_cast<C*>(receiver));
    std::memcpy(listener.key.bytes, &method, sizeof method);
    listener.key.kind = &kMethodTag<C, A...>;
    listener.thunk = &Call<C, A...>;
    return listener;
  }

  int32_t Find(const engine::ListenerKey& key) const {
    for (size_t i = 0; i < actionList_.size(); ++i) {
      if (actionList_[i].key == key) {
        return static_cast<int32_t>(i);
      }
    }
    return -1;
  }

  void Remove(const engine::ListenerKey& key) {
    int32_t index = Find(key);
    if (index >= 0) {
      actionList_.erase(actionList_.begin() + index);
    }
    count = static_cast<int32_t>(actionList_.size());
  }

  void Unsubscribe(const engine::ListenerKey& key) override { Remove(key); }

  std::vector<Listener> actionList_;  // subscription order: the first subscriber is at position 0
};

}  // namespace RuvoUtility
