#pragma once

namespace engine {
class Collider;
}
namespace RuvoUtility {
class Entity;
class EntityComponent;
}  // namespace RuvoUtility

// The enemy that caught the character, when a trigger contact (`owner`'s trigger touched by
// `other`, as onTriggerEnter carries it) is that moment: the character's trigger and a collider
// whose object carries an enemy's entity. The same test the level rules make; nullptr for any
// other contact.
RuvoUtility::EntityComponent* CatcherOf(RuvoUtility::Entity* owner, engine::Collider* other);
