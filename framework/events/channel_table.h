#pragma once

namespace RuvoUtility {

class GameEvent;

// Where the current level's channel table is found by the code below the systems (entity
// groups, the contact components), which must not reach for Singleton: Singleton's reset
// publishes every new table here, and Singleton::CurrentGameEvent reads it back.
class ChannelTable {
 public:
  ChannelTable() = delete;

  // The table of the current level; null before the first reset.
  static GameEvent* current() { return current_; }
  // Singleton::Reset only, right after it has made the new table.
  static void Publish(GameEvent* table) { current_ = table; }

 private:
  static inline GameEvent* current_ = nullptr;
};

}  // namespace RuvoUtility
