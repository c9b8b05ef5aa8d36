#include <cstdint>
#include <cstdio>
#include <string>

#include "app/game_session.h"
#include "app/run_extras.h"
#include "engine/core/printable.h"
#include "engine/input/scripted_input_source.h"
#include "engine/render/null_backend.h"
#include "engine/render/screen.h"

namespace app {

// No window, no GL: the null renderer, the default portrait screen (or a recording's) and
// frames of exactly 1/60 s, so that a run repeats exactly for the same content, input script
// and seed. Without --frames the run lasts until the script's last event, or until the bot's
// level ends.
int RunHeadless(const Options& given) {
  engine::Screen::Reset();
  std::unique_ptr<engine::ScriptedInputSource> script;
  if (!given.inputFile.empty()) {
    script = std::make_unique<engine::ScriptedInputSource>(
        engine::ScriptedInputSource::FromFile(given.inputFile));
  }
  const Options options = ApplyRecordingHeader(given, true);
  int64_t frames = options.frames ? *options.frames : (script ? script->lastFrame() : 0);
  if (options.autoplay && !options.frames) {
    frames = INT64_MAX;  // the bot's run ends itself
  }

  RunExtras extras(options);
  // Nothing of a headless run looks at the draw commands: the renderer need not collect them.
  GameSession session(options,
                      std::make_unique<engine::NullBackend>(engine::NullBackend::Scene::Skipped),
                      extras.Pointer(std::move(script)));
  extras.Start();
  session.LoadFirstScene();
  int64_t frame = 0;
  while (frame < frames && session.WriteError().empty()) {
    session.RunFrame(kFixedFrameSeconds);
    ++frame;
    if (extras.AfterFrame(frame)) {
      break;
    }
  }
  if (std::string error = session.WriteError(); !error.empty()) {
    std::fprintf(stderr, "looptrap: %s\n", engine::ShowControlCharacters(error).c_str());
    return kExitRunFailure;
  }
  return extras.Finish(frame);
}

}  // namespace app
