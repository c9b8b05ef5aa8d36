// The game in a web page: the window host driven by the browser's frame callback, the page's
// lifecycle and save folder from engine/platform/web. The page's script passes the command line
// (the query's `args`), mounts the save folder and fills it from IndexedDB before main runs.

#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/run_command.h"
#include "app/window_host.h"
#include "engine/platform/web/page_lifecycle.h"
#include "engine/platform/web/pointer_kind_sink.h"
#include "engine/platform/web/save_sync.h"
#include "engine/platform/web/vibration_device.h"
#include "engine/storage/preferences.h"

// clang-format off
EM_JS(void, looptrap_page_before_frame, (double frame), {
  if (typeof Module.looptrapBeforeFrame === 'function') {
    Module.looptrapBeforeFrame(frame);
  }
});
EM_JS(void, looptrap_page_frame_shown, (double frame), {
  if (typeof Module.looptrapFrameShown === 'function') {
    Module.looptrapFrameShown(frame);
  }
});
EM_JS(void, looptrap_page_ended, (int status), {
  if (typeof Module.looptrapEnded === 'function') {
    Module.looptrapEnded(status);
  }
});
// clang-format on

namespace app {
namespace {

// Where the page's files live in its file system: the content package and the save folder.
constexpr const char* kPageContent = "/content";
constexpr const char* kPageDataHome = "/data";
constexpr const char* kCanvas = "#canvas";
// ReportingFaults' answer while the run goes on.
constexpr int kRunning = -1;

Environment PageEnvironment() {
  Environment env;
  env.home = "/home/web_user";
  env.xdgDataHome = kPageDataHome;
  env.builtInContent = kPageContent;
  return env;
}

// The one game a page plays: the host and what the page adds around it.
class PageRun {
 public:
  explicit PageRun(const Options& options) {
    WindowHostDevices devices;
    devices.openMotor = []() -> std::unique_ptr<engine::HapticsDevice> {
      return engine::platform::VibrationDevice::Open();
    };
    devices.wrapSink = [this](engine::platform::SdlEventSink* pointer) {
      pointerKind_ = std::make_unique<engine::platform::PointerKindSink>(pointer);
      return pointerKind_.get();
    };
    host_ = std::make_unique<WindowHost>(
        options, [](int64_t frame) { looptrap_page_before_frame(static_cast<double>(frame)); },
        std::move(devices));
    save_ = std::make_unique<engine::platform::SaveSync>(
        options.dataDir + "/" + std::string(engine::Preferences::kFileName));
  }

  // kRunning when the game plays on, else the run's exit status.
  int Start() {
    if (!host_->Start()) {
      return host_->exitStatus();
    }
    engine::platform::PageLifecycle::Callbacks page;
    // A hidden page is the app's trip to the background: the game waits on its pause screen.
    page.visibilityChanged = [this](bool visible) { host_->OnFocusChanged(visible); };
    page.contextLost = [this] { host_->OnContextLost(); };
    page.contextRestored = [this] { host_->OnContextRestored(); };
    page_ = std::make_unique<engine::platform::PageLifecycle>(kCanvas, std::move(page));
    return kRunning;
  }

  int Frame() {
    if (page_->contextLost()) {
      return kRunning;  // nothing can be drawn until the context is back
    }
    const int64_t before = host_->framesRun();
    const bool goesOn = host_->Step();
    if (host_->framesRun() != before) {
      looptrap_page_frame_shown(static_cast<double>(host_->framesRun()));
    }
    save_->Check();
    return goesOn ? kRunning : host_->Finish();
  }

 private:
  std::unique_ptr<engine::platform::PointerKindSink> pointerKind_;
  std::unique_ptr<engine::platform::SaveSync> save_;
  std::unique_ptr<WindowHost> host_;
  std::unique_ptr<engine::platform::PageLifecycle> page_;
};

std::unique_ptr<PageRun> g_run;

void EndRun(int status) {
  emscripten_cancel_main_loop();
  g_run.reset();
  looptrap_page_ended(status);
}

void RunFrame() {
  const int status = ReportingFaults([] { return g_run->Frame(); });
  if (status != kRunning) {
    EndRun(status);
  }
}

// One command line, as the desktop program's main runs it; a window run goes on in the frame
// callback and returns kRunning.
int RunArguments(const std::vector<std::string>& words) {
  std::vector<std::string_view> args(words.begin(), words.end());
  ParsedCommandLine parsed = ParseCommandLine(args, PageEnvironment());
  if (!parsed.options) {
    std::fprintf(stderr, "looptrap: %s\n", parsed.error.c_str());
    return kExitBadInput;
  }
  return RunOptions(*parsed.options, [](const Options& options) {
    if (g_run) {
      std::fprintf(stderr, "looptrap: the page already plays a game\n");
      return kExitBadInput;
    }
    int status = kRunning;
    try {
      g_run = std::make_unique<PageRun>(options);
      status = g_run->Start();
    } catch (...) {
      g_run.reset();
      throw;
    }
    if (status != kRunning) {
      g_run.reset();
      return status;
    }
    // Paced by the display: one frame a browser animation frame, never blocking.
    emscripten_set_main_loop(RunFrame, 0, false);
    return kRunning;
  });
}

}  // namespace
}  // namespace app

// Runs one more command line in the page, its words one a line, and returns its exit status:
// the headless runs a test replays in the browser's own engine (the page is then opened with
// a command that plays no window game, such as --help).
extern "C" EMSCRIPTEN_KEEPALIVE int looptrap_run_command(const char* lines) {
  std::vector<std::string> words;
  std::istringstream in(lines);
  for (std::string word; std::getline(in, word);) {
    words.push_back(word);
  }
  return app::RunArguments(words);
}

int main(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  const int status = app::RunArguments(words);
  if (status != app::kRunning) {
    looptrap_page_ended(status);
  }
  return 0;  // the runtime stays: the frame callback and the page's calls go on
}
