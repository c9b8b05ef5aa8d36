/*
 * Registers the screen marker components under their type names, with the widget references that
 * three of them must have.
 */
#include "game/components/canvases.h"

#include "engine/scene/reflection.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

// The empty last argument means there is no field to list.
LT_REFLECT(StartCanvas, "StartCanvas", )
LT_REFLECT(PlayCanvas, "PlayCanvas",
           t.Field("progressGauge", &PlayCanvas::progressGauge).Required())
LT_REFLECT(ClearCanvas, "ClearCanvas", t.Field("nextButton", &ClearCanvas::nextButton).Required())
LT_REFLECT(FailureCanvas, "FailureCanvas",
           t.Field("continueButton", &FailureCanvas::continueButton).Required())
LT_REFLECT(AlwaysCanvas, "AlwaysCanvas", )
