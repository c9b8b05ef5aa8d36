#include "engine/ui/graphic.h"

namespace engine {

LT_REFLECT(Graphic, "Graphic",
           t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);)

}  // namespace engine
