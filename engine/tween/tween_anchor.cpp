#include "engine/tween/tween_anchor.h"

namespace engine {

LT_REFLECT(TweenAnchor, "TweenAnchor", (void)t;)

}  // namespace engine
