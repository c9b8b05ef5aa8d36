#pragma once

#include "engine/core/color.h"
#include "engine/scene/component.h"
#include "engine/scene/reflected.h"

namespace engine {

// The sun: a directional light shining along its object's forward (+z). The renderer uses the
// first enabled one; with none it lights the scene from a fixed high angle.
class Light : public Component {
 public:
  LT_REFLECT_DECLARE()

  Color color{1, 0.97f, 0.9f, 1};
  float intensity = 1;
  // Ambient light from above and from below; surfaces blend between them by their normal.
  Color skyColor{0.62f, 0.68f, 0.78f, 1};
  Color groundColor{0.42f, 0.38f, 0.36f, 1};

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static Light* main();
};

}  // namespace engine
