/*
 * Lists Graphic's color and raycastTarget for reflection; the tint stays out.
 */
#include "engine/ui/graphic.h"
#include "engine/scene/reflection.h"

namespace engine {

LT_REFLECT(Graphic, "Graphic",
           t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);)

}  // namespace engine
