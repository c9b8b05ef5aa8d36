#pragma once

#include <memory>

#include "app/command_line.h"

namespace engine {
class ContentStore;
class InputSource;
class RenderBackend;
class Runtime;
}  // namespace engine

namespace app {

// Makes every reflected type of the engine modules, the framework and the game known to the
// content loader. Safe to call more than once.
void RegisterAllTypes();

// Adds the engine modules to `runtime` as services, each taking part in its frame phase. The
// renderer draws through `backend` (the null back end headless, GL in a window); the pointer
// comes from `input` (a script, the window's events, or nothing). The physics layer matrix and
// gravity come from the content's "settings/PhysicsSettings" asset when there is one; bad
// settings throw engine::ContentError.
void InstallServices(engine::Runtime& runtime, engine::ContentStore& content,
                     const Options& options, std::unique_ptr<engine::RenderBackend> backend,
                     std::unique_ptr<engine::InputSource> input);

}  // namespace app
