/*
 * Registers the anchor component for reflection without listing any fields.
 */
#include "engine/tween/tween_anchor.h"
#include "engine/scene/reflection.h"

namespace engine {

LT_REFLECT(TweenAnchor, "TweenAnchor", (void)t;)

}  // namespace engine
