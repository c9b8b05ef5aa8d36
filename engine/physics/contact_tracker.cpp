/*
 * Turns the contact points of a step into enter and exit calls on the components of both objects.
 * Found collects pairs in a form that does not depend on argument order; EndStep sorts them,
 * merges them with the previous step's sorted list, swaps the two lists and delivers exits before
 * enters. Delivery runs component callbacks, which may call Forget, so the pair list is updated
 * before each call. EndStep leaves the old pairs in `found_`, so BeginStep has to run before the
 * next contacts are added.
 */
#include "engine/physics/contact_tracker.h"

#include <algorithm>
#include <tuple>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

// The trigger flag is part of the key: if it changes for the same two colliders, the old pair
// exits and a new one enters.
auto Key(const ContactPair& p) {
  return std::make_tuple(p.serialA, p.serialB, p.trigger);
}
bool Less(const ContactPair& x, const ContactPair& y) {
  return Key(x) < Key(y);
}
bool Same(const ContactPair& x, const ContactPair& y) {
  return Key(x) == Key(y);
}

// Calls `f` on every component of `object`; components added meanwhile are not visited.
template <class F>
void ForEachComponent(GameObject* object, F&& f) {
  if (object == nullptr || object->destroyed()) {
    return;
  }
  const auto& components = object->components();
  size_t count = components.size();
  // A callback may remove components or destroy the object, so the current size and the destroyed
  // flag are checked before each call.
  for (size_t i = 0; i < count && i < components.size() && !object->destroyed(); ++i) {
    f(*components[i]);
  }
}

void DeliverSide(Collider& self, Collider& other, const ContactPair& pair, bool enter) {
  if (pair.trigger) {
    ForEachComponent(self.gameObject(), [&](Component& c) {
      if (enter) {
        c.OnTriggerEnter(other);
      } else {
        c.OnTriggerExit(other);
      }
    });
    return;
  }
  Collision collision;
  collision.collider = &other;
  collision.rigidbody = other.attachedRigidbody();
  collision.gameObject = other.gameObject();
  collision.point = pair.point;
  ForEachComponent(self.gameObject(), [&](Component& c) {
    if (enter) {
      c.OnCollisionEnter(collision);
    } else {
      c.OnCollisionExit(collision);
    }
  });
}

}  // namespace

void DeliverContact(const ContactPair& pair, bool enter) {
  DeliverSide(*pair.a, *pair.b, pair, enter);
  DeliverSide(*pair.b, *pair.a, pair, enter);
}

void ContactTracker::Found(uint64_t serialA, Collider& a, uint64_t serialB, Collider& b,
                           bool trigger, Vec3 point) {
  ContactPair p;
  p.trigger = trigger;
  p.point = point;
  // Serials 7 and 3 give the same pair as 3 and 7, so later comparisons need only one form.
  if (serialA < serialB) {
    p.serialA = serialA;
    p.a = &a;
    p.serialB = serialB;
    p.b = &b;
  } else {
    p.serialA = serialB;
    p.a = &b;
    p.serialB = serialA;
    p.b = &a;
  }
  // Contact points of one pair usually come in a row; skip the obvious repeats early.
  if (!found_.empty() && Same(found_.back(), p)) {
    return;
  }
  found_.push_back(p);
}

void ContactTracker::EndStep() {
  std::sort(found_.begin(), found_.end(), Less);
  found_.erase(std::unique(found_.begin(), found_.end(), Same), found_.end());

  exits_.clear();
  enters_.clear();
  size_t i = 0;
  size_t k = 0;
  while (i < pairs_.size() || k < found_.size()) {
    // Both lists are sorted, so one pass is enough. With (1,2), (1,3) before and (1,3), (2,4) now,
    // (1,2) exits, (1,3) carries its flag over and (2,4) enters.
    if (k == found_.size() || (i < pairs_.size() && Less(pairs_[i], found_[k]))) {
      if (pairs_[i].reported) {
        exits_.push_back(pairs_[i]);
      }
      ++i;
    } else if (i == pairs_.size() || Less(found_[k], pairs_[i])) {
      enters_.push_back(found_[k]);
      ++k;
    } else {
      found_[k].reported = pairs_[i].reported;
      if (!found_[k].reported) {
        enters_.push_back(found_[k]);
      }
      ++i;
      ++k;
    }
  }
  pairs_.swap(found_);

  // Callbacks may remove colliders (Forget edits pairs_), so each enter looks its pair up again.
  for (const ContactPair& p : exits_) {
    DeliverContact(p, false);
  }
  for (const ContactPair& p : enters_) {
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), p, Less);
    if (it == pairs_.end() || !Same(*it, p) || it->reported) {
      continue;
    }
    // Set before the call: a Forget inside the callback must see that this pair is owed an exit,
    // and its erasing can invalidate `it`.
    it->reported = true;
    DeliverContact(p, true);
  }
}

void ContactTracker::Forget(const Collider& collider, bool report) {
  std::vector<ContactPair> ended;
  auto involved = [&](const ContactPair& p) { return p.a == &collider || p.b == &collider; };
  for (const ContactPair& p : pairs_) {
    if (involved(p) && p.reported) {
      ended.push_back(p);
    }
  }
  // Erased before delivery, so a callback that calls Forget again does not report these pairs
  // twice. The remaining pairs keep the order that EndStep's search needs.
  std::erase_if(pairs_, involved);
  if (report) {
    for (const ContactPair& p : ended) {
      DeliverContact(p, false);
    }
  }
}

}  // namespace engine
