#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>

namespace RuvoUtility {

class Entity;

// A typed view of one entity, kept in the entity manager's chunk for its type. A group type
// derives from this and names the component bits an entity must carry to get an instance.
class ComponentGroup {
 public:
  virtual ~ComponentGroup() = default;

  Entity* entity = nullptr;  // the entity the instance stands for (set by Init, see below)
  bool isActivated;

  // The mask an entity must carry; read once, when the chunk is built.
  virtual int64_t GetTargetBits() = 0;
  // Binds a fresh instance to its entity.
  virtual void Init(Entity* entity) = 0;
  virtual std::unique_ptr<ComponentGroup> CreateInstance() = 0;

  // Called on the prototype: remembers the entity on the prototype itself (it keeps the last
  // entity it served), makes a fresh instance and calls Init on it with the entity.
  std::unique_ptr<ComponentGroup> CreateNewGroup(Entity* _entity);

 protected:
  ComponentGroup() : isActivated(true) {}
};

// A group type as the registry knows it: its type and how to make its prototype.
struct ComponentGroupType {
  std::type_index type;
  std::function<std::unique_ptr<ComponentGroup>()> create;

  template <class G>
  static ComponentGroupType Of() {
    return {typeid(G), [] { return std::unique_ptr<ComponentGroup>(std::make_unique<G>()); }};
  }
};

}  // namespace RuvoUtility
