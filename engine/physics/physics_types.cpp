/*
 * Calls TypeOf for the physics components, the settings and their layer-pair record, so other code
 * needs one call instead of a list of the types.
 */
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scene/type_info.h"

namespace engine {

void RegisterPhysicsTypes() {
  TypeOf<Rigidbody>();
  TypeOf<Collider>();
  TypeOf<BoxCollider>();
  TypeOf<SphereCollider>();
  TypeOf<CapsuleCollider>();
  TypeOf<IgnoredLayerPair>();
  TypeOf<PhysicsSettings>();
}

}  // namespace engine
