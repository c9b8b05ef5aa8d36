#pragma once

namespace engine {

// Makes the renderer's components and assets known to the content loader.
void RegisterRenderTypes();

}  // namespace engine
