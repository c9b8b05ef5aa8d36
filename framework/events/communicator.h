#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace RuvoUtility {

// A named event channel: an ordered list of listeners raised with the payload values T...
// (zero to four in this code base). A listener is one method bound to one receiver object; two
// listeners are equal when they name the same method on the same receiver (by address), so a
// freshly made listener removes the subscribed one.
//
// A raise walks the live list from the newest subscriber down to the oldest by position and
// copies nothing, so a listener may remove itself or any later subscriber while it is called,
// a listener subscribed during a raise is first called by the next raise, and raises may nest.
template <class... T>
class Communicator {
 public:
  // Number of listeners; equals the list's length after every add, remove and clear.
  int32_t count = 0;

  // Subscribes `method` on `receiver`; nothing happens when the same pair is subscribed already.
  // The method may be declared in a base class of the receiver and may take its parameters in
  // any form the payload converts to (for example `const Vec3&` for a `Vec3` channel).
  template <class R, class C, class... A>
  void AddListener(R* receiver, void (C::*method)(A...)) {
    Listener listener = MakeListener(receiver, method);
    if (Find(listener) < 0) {
      actionList_.push_back(listener);
    }
    count = static_cast<int32_t>(actionList_.size());
  }

  // Removes the first listener equal to (receiver, method); later listeners move down one place.
  template <class R, class C, class... A>
  void RemoveListener(R* receiver, void (C::*method)(A...)) {
    int32_t index = Find(MakeListener(receiver, method));
    if (index >= 0) {
      actionList_.erase(actionList_.begin() + index);
    }
    count = static_cast<int32_t>(actionList_.size());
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
      // A copy of the 32-byte entry: the call may append listeners and move the list.
      Listener listener = actionList_[static_cast<size_t>(i)];
      listener.thunk(listener.receiver, listener.method, args...);
    }
  }

  void Clear() {
    actionList_.clear();
    count = 0;
  }

 private:
  // Large enough for a pointer to member function on the Itanium C++ ABI (pointer + adjustment).
  struct MethodKey {
    alignas(void*) unsigned char bytes[2 * sizeof(void*)];
    bool operator==(const MethodKey& other) const {
      return std::memcmp(bytes, other.bytes, sizeof bytes) == 0;
    }
  };
  using Thunk = void (*)(void* receiver, const MethodKey& method, T... args);

  struct Listener {
    void* receiver;
    MethodKey method;
    // One function per (class, method signature); it also tells methods of unrelated classes
    // apart whose receivers happen to share an address.
    Thunk thunk;
    bool operator==(const Listener& other) const {
      return receiver == other.receiver && thunk == other.thunk && method == other.method;
    }
  };

  template <class C, class... A>
  static void Call(void* receiver, const MethodKey& key, T... args) {
    using Method = void (C::*)(A...);
    Method method;
    std::memcpy(&method, key.bytes, sizeof method);
    (static_cast<C*>(receiver)->*method)(args...);
  }

  template <class R, class C, class... A>
  static Listener MakeListener(R* receiver, void (C::*method)(A...)) {
    static_assert(std::is_base_of_v<C, R>, "the method must belong to the receiver's class");
    static_assert(sizeof...(A) == sizeof...(T), "the method must take the channel's payload");
    static_assert(std::is_invocable_v<void (C::*)(A...), C*, T...>,
                  "the channel's payload must convert to the method's parameters");
    using Method = void (C::*)(A...);
    static_assert(sizeof(Method) <= sizeof(MethodKey::bytes), "unsupported member pointer size");
    Listener listener{};
    // The receiver is kept as the class that declares the method, so that a receiver reached
    // through a derived pointer and through a base pointer gives the same listener.
    listener.receiver = static_cast<void*>(static_cast<C*>(receiver));
    std::memcpy(listener.method.bytes, &method, sizeof method);
    listener.thunk = &Call<C, A...>;
    return listener;
  }

  int32_t Find(const Listener& listener) const {
    for (size_t i = 0; i < actionList_.size(); ++i) {
      if (actionList_[i] == listener) {
        return static_cast<int32_t>(i);
      }
    }
    return -1;
  }

  std::vector<Listener> actionList_;  // subscription order: the first subscriber is at position 0
};

}  // namespace RuvoUtility
