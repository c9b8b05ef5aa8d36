#pragma once

namespace RuvoUtility {

// Makes the framework's reflected types (MonoBehaviorComponent, EntityComponent,
// CollisionComponent, TriggerComponent, LifeTimeComponent) known to the content loader.
void RegisterFrameworkTypes();

}  // namespace RuvoUtility
