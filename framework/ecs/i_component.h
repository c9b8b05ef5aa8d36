#pragma once

namespace RuvoUtility {

class Entity;

// What an entity slot can hold. Data records derive from engine::Record and IComponent;
// behaviour components from MonoBehaviorComponent. The owner is runtime state, never authored
// data, so a cloned component starts without one.
class IComponent {
 public:
  virtual ~IComponent() = default;

  // The entity that adopted this component; null until then.
  Entity* owner() const { return owner_; }
  void setOwner(Entity* owner) { owner_ = owner; }

 protected:
  IComponent() = default;
  // A copy belongs to no entity until one adopts it.
  IComponent(const IComponent&) : owner_(nullptr) {}
  // Assigning values keeps this record's owner, so assigning a record to itself is harmless.
  IComponent& operator=(const IComponent&) {  // NOLINT(bugprone-unhandled-self-assignment)
    return *this;
  }

 private:
  Entity* owner_ = nullptr;
};

}  // namespace RuvoUtility
