#pragma once

#include <memory>

#include "framework/ecs/entity_manager.h"
#include "framework/events/channel_table.h"
#include "framework/events/game_event.h"
#include "framework/systems/game_module.h"

namespace RuvoUtility {

// The process-wide holder of the current level's channel table, service table and entity manager.
// The object itself lives for the whole process; its contents are replaced at every reset.
class Singleton {
 public:
  Singleton() = default;
  ~Singleton() = default;
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

  // The one Singleton; empty until the first Init.
  static inline std::unique_ptr<Singleton> instance;

  // Creates the instance when there is none, then resets it (every call resets).
  static void Init();

  // In this order: a new channel table (the old one, with every subscription in it, is
  // destroyed), a new service table, the component registry initialised (once per process),
  // a new entity manager.
  void Reset();

  // The channel table of the current instance, or null before the first Init. Subscriptions
  // need no such check: a handle whose table was replaced does nothing.
  static GameEvent* CurrentGameEvent() { return ChannelTable::current(); }

  std::unique_ptr<GameEvent> gameEvent;
  std::unique_ptr<GameModule> gameModule;
  std::unique_ptr<EntityManager> entityManager;
};

}  // namespace RuvoUtility
