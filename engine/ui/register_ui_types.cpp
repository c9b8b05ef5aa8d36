/*
 * Calls TypeOf for the UI component types and uses no result, so only the effect of the calls
 * matters; a new component type needs its own line here.
 */
#include "engine/ui/register_ui_types.h"

#include "engine/scene/type_info.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

void RegisterUiTypes() {
  TypeOf<RectTransform>();
  TypeOf<Canvas>();
  TypeOf<CanvasScaler>();
  TypeOf<GraphicRaycaster>();
  TypeOf<Graphic>();
  TypeOf<Image>();
  TypeOf<Text>();
  TypeOf<Button>();
  TypeOf<EventSystem>();
}

}  // namespace engine
