#pragma once

#include <cstdint>
#include <functional>

namespace engine {
class Asset;
}  // namespace engine

namespace RuvoUtility {

class Entity;

// The service table of one level: two entries, empty until a provider fills them.
class GameModule {
 public:
  // The level's tuning asset; filled by the game main object (the game downcasts it).
  std::function<const engine::Asset*()> GetGameSettings;
  // An active entity from the pool under a key (a group mask); filled by ObjectPoolSystem.
  std::function<Entity*(int64_t)> GetPoolEntity;
};

}  // namespace RuvoUtility
