#pragma once

#include <memory>

#include "engine/scene/component.h"
#include "engine/scene/reflected.h"

namespace engine {

// Added by the tween runner to an object whose transform it animates. Its life token expires
// when the object is destroyed (at OnDestroy, or when the component itself is freed), so that a
// tween of a gone object is dropped without touching freed memory. It holds no authored data.
class TweenAnchor : public Component {
 public:
  LT_REFLECT_DECLARE()

  std::weak_ptr<const void> lifeToken() const { return life_; }
  void OnDestroy() override { life_.reset(); }

 private:
  std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};

}  // namespace engine
