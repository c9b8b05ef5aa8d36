#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/vec.h"

namespace engine {

class Collider;

// One pair of colliders in contact; `serialA < serialB` (the colliders' registration order, so
// that reports come in an order that does not depend on addresses).
struct ContactPair {
  uint64_t serialA = 0;
  uint64_t serialB = 0;
  Collider* a = nullptr;
  Collider* b = nullptr;
  bool trigger = false;   // at least one of the two is a trigger
  bool reported = false;  // the enter has been delivered
  Vec3 point{};           // a world point of the contact
};

// Turns the contacts found after each physics step into enter and exit reports, each once.
// The pair lists keep their capacity, so a steady state allocates nothing.
class ContactTracker {
 public:
  void BeginStep() { found_.clear(); }
  void Found(uint64_t serialA, Collider& a, uint64_t serialB, Collider& b, bool trigger,
             Vec3 point);
  // Compares the pairs found with those of the previous step and delivers the exits, then the
  // enters, to the components of both colliders' objects.
  void EndStep();
  // Drops every pair of `collider` (it leaves the world); pairs whose enter was delivered get
  // their exit, unless `report` is false.
  void Forget(const Collider& collider, bool report);
  void Clear() { pairs_.clear(); }
  size_t pairCount() const { return pairs_.size(); }

 private:
  std::vector<ContactPair> pairs_;  // sorted by key
  std::vector<ContactPair> found_;
  std::vector<ContactPair> exits_;
  std::vector<ContactPair> enters_;
};

void DeliverContact(const ContactPair& pair, bool enter);

}  // namespace engine
