#pragma once

#include <cstring>
#include <memory>
#include <vector>

namespace engine {

// The identity of one listener inside a source of notifications. Its meaning is the source's
// (for example receiver address, method bytes and a per-method-type tag); the handle only
// carries it back.
struct ListenerKey {
  const void* receiver = nullptr;
  // Large enough for a pointer to member function on the Itanium C++ ABI (pointer + adjustment).
  alignas(void*) unsigned char bytes[2 * sizeof(void*)] = {};
  const void* kind = nullptr;

  bool operator==(const ListenerKey& other) const {
    return receiver == other.receiver && kind == other.kind &&
           std::memcmp(bytes, other.bytes, sizeof bytes) == 0;
  }
};

class Subscription;

// Something listeners subscribe to and get a Subscription back from. When the source is
// destroyed, every handle it gave out goes inert: resetting or destroying it afterwards touches
// nothing, so an owner may outlive the source it listened to.
class SubscriptionSource {
 public:
  SubscriptionSource() = default;
  SubscriptionSource(const SubscriptionSource&) = delete;
  SubscriptionSource& operator=(const SubscriptionSource&) = delete;

 protected:
  ~SubscriptionSource() {
    if (self_ != nullptr) {
      *self_ = nullptr;
    }
  }

  // Removes the listener named by `key`, if it is still there. Called by a handle while the
  // source lives, possibly from inside one of the source's own notifications.
  virtual void Unsubscribe(const ListenerKey& key) = 0;

  // A handle that removes `key` when it is reset or destroyed. Allocates once per source (the
  // token the handles share), at its first subscription.
  Subscription MakeSubscription(const ListenerKey& key);

 private:
  friend class Subscription;
  // Points back at this source while it lives, null afterwards; shared with every handle.
  std::shared_ptr<SubscriptionSource*> self_;
};

// Owns one subscription: destroying or resetting it removes the listener from its source,
// unless the source is gone already. Move-only; an empty handle does nothing.
class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  ~Subscription() { Reset(); }
  Subscription(Subscription&& other) noexcept
      : source_(std::move(other.source_)), key_(other.key_) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      source_ = std::move(other.source_);
      key_ = other.key_;
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;

  // Removes the listener now; the handle is empty afterwards. Safe inside a notification of the
  // same source, with the source's own rules for removal during a notification.
  void Reset() {
    if (source_ == nullptr) {
      return;
    }
    std::shared_ptr<SubscriptionSource*> source = std::move(source_);
    if (*source != nullptr) {
      (*source)->Unsubscribe(key_);
    }
  }

  // True while the handle holds a subscription to a source that still lives.
  bool active() const { return source_ != nullptr && *source_ != nullptr; }

 private:
  friend class SubscriptionSource;
  Subscription(std::shared_ptr<SubscriptionSource*> source, const ListenerKey& key)
      : source_(std::move(source)), key_(key) {}

  std::shared_ptr<SubscriptionSource*> source_;
  ListenerKey key_;
};

// The subscriptions of one owner, ended together in subscription order by Clear or when the list
// is destroyed.
class SubscriptionList {
 public:
  SubscriptionList() = default;
  ~SubscriptionList() { Clear(); }
  SubscriptionList(const SubscriptionList&) = delete;
  SubscriptionList& operator=(const SubscriptionList&) = delete;

  void Add(Subscription subscription) { list_.push_back(std::move(subscription)); }
  // Safe from inside a notification of one of the sources: each handle follows its source's
  // rules for removal during a notification.
  void Clear() {
    for (Subscription& subscription : list_) {
      subscription.Reset();
    }
    list_.clear();
  }

 private:
  std::vector<Subscription> list_;
};

inline Subscription SubscriptionSource::MakeSubscription(const ListenerKey& key) {
  if (self_ == nullptr) {
    self_ = std::make_shared<SubscriptionSource*>(this);
  }
  return Subscription(self_, key);
}

}  // namespace engine
