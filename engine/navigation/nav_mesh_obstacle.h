#pragma once

#include "engine/core/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/reflected.h"

namespace engine {

class NavigationWorld;

// A box cut out of the navigation mesh while the component is enabled and its object active.
// Agents path around it; disabling it (SetEnabled(false), deactivating or destroying the object)
// opens the way again on the next navigation step. The box follows the object's position, yaw
// and scale; it is widened by the surface's agentRadius so agents keep clear of it.
class NavMeshObstacle : public Component {
 public:
  LT_REFLECT_DECLARE()

  Vec3 center{};                // local units
  Vec3 size{1.0f, 1.0f, 1.0f};  // full extent along each local axis

  // The box is part of the current mesh (false while disabled, with no mesh, or when it lies
  // outside every tile and so has no effect).
  bool isCarving() const { return obstacleRef_ != 0; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationWorld;
  NavigationWorld* world_ = nullptr;
  int slot_ = -1;                 // index in the world's obstacle list
  unsigned int obstacleRef_ = 0;  // tile-cache obstacle, 0 when none
  bool placed_ = false;           // evaluated against the current mesh (carving or outside it)
  bool warnedFull_ = false;
  Vec3 placedCenter_{};
  Vec3 placedHalf_{};
  float placedYaw_ = 0;
};

}  // namespace engine
