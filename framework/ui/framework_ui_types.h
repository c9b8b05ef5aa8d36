#pragma once

namespace RuvoUtility {

// Makes the fade behaviours known to the content loader.
void RegisterFrameworkUiTypes();

}  // namespace RuvoUtility
