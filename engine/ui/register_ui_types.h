#pragma once

namespace engine {

// Makes the UI components known to the content loader.
void RegisterUiTypes();

}  // namespace engine
