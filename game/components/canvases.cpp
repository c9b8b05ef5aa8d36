/*
 * Describes five canvas components to the reflection system; three of them expose one field by
 * name.
 */
#include "game/components/canvases.h"

#include "engine/scene/reflection.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

// The empty last argument means that no fields are listed.
LT_REFLECT(StartCanvas, "StartCanvas", )
LT_REFLECT(PlayCanvas, "PlayCanvas", t.Field("progressGauge", &PlayCanvas::progressGauge))
LT_REFLECT(ClearCanvas, "ClearCanvas", t.Field("nextButton", &ClearCanvas::nextButton))
LT_REFLECT(FailureCanvas, "FailureCanvas",
           t.Field("continueButton", &FailureCanvas::continueButton))
LT_REFLECT(AlwaysCanvas, "AlwaysCanvas", )
