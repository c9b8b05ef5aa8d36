#include "app/game_session.h"
#include "engine/input/scripted_input_source.h"
#include "engine/render/null_backend.h"
#include "engine/render/screen.h"

namespace app {

// No window, no GL: the null renderer, the default portrait screen and frames of exactly
// 1/60 s, so that a run repeats exactly for the same content, input script and seed. Without
// --frames the run lasts until the script's last event.
int RunHeadless(const Options& options) {
  engine::Screen::Reset();
  std::unique_ptr<engine::ScriptedInputSource> script;
  if (!options.inputFile.empty()) {
    script = std::make_unique<engine::ScriptedInputSource>(
        engine::ScriptedInputSource::FromFile(options.inputFile));
  }
  int64_t frames = options.frames ? *options.frames : (script ? script->lastFrame() : 0);

  GameSession session(options, std::make_unique<engine::NullBackend>(), std::move(script));
  session.LoadFirstScene();
  for (int64_t i = 0; i < frames; ++i) {
    session.RunFrame(kFixedFrameSeconds);
  }
  return 0;
}

}  // namespace app
