/*
 * Asks for the type of the fade base and of both derived fades; a new fade class belongs here too.
 */
#include "framework/ui/framework_ui_types.h"

#include "engine/scene/type_info.h"
#include "framework/ui/fade_manager.h"
#include "framework/ui/fade_manager_simple.h"

namespace RuvoUtility {

void RegisterFrameworkUiTypes() {
  engine::TypeOf<FadeManagerBase>();
  engine::TypeOf<FadeManager>();
  engine::TypeOf<FadeManagerSimple>();
}

}  // namespace RuvoUtility
