#include "app/game_session.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/endless/proving_supply.h"
#include "app/services.h"
#include "engine/content/content_error.h"
#include "engine/content/content_store.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input_source.h"
#include "engine/render/render_backend.h"
#include "engine/scene/runtime.h"
#include "engine/storage/preferences.h"

namespace app {

StderrLog::StderrLog(bool errorsOnly, std::string prefsPath, bool silent)
    : prefsPath_(std::move(prefsPath)) {
  sink_ = engine::Log::AddSink(
      [this, errorsOnly, silent](engine::LogLevel level, std::string_view text) {
        const bool error = level == engine::LogLevel::Error;
        if (error && watchingContent && text.rfind(prefsPath_, 0) != 0) {
          if (firstContentFault_.empty()) {
            firstContentFault_ = text;
          }
          return;
        }
        if (!silent && (error || !errorsOnly)) {
          engine::Log::WriteToStderr(level, text);
        }
      });
}

StderrLog::~StderrLog() {
  engine::Log::RemoveSink(sink_);
}

GameSession::GameSession(const Options& options, std::unique_ptr<engine::RenderBackend> backend,
                         std::unique_ptr<engine::InputSource> input, LogEcho echo)
    : stderrLog_(!options.eventsFile.empty(),
                 (std::filesystem::path(options.dataDir) / engine::Preferences::kFileName).string(),
                 echo == LogEcho::None) {
  if (!options.eventsFile.empty()) {
    std::string error;
    events_ = EventStream::Open(options.eventsFile, error);
    if (!events_) {
      throw InputError(error);
    }
  }
  if (!std::filesystem::is_directory(options.contentDir)) {
    throw InputError("--content " + options.contentDir + ": no such folder");
  }
  if (!std::filesystem::exists(std::filesystem::path(options.contentDir) /
                               "scenes/MainScene.json")) {
    throw InputError("scenes/MainScene.json: file not found under the content root " +
                     options.contentDir +
                     ": is --content (or $LOOPTRAP_CONTENT) the game's content folder?");
  }
  RegisterAllTypes();
  engine::Random::InitState(SeedFor(options));

  runtime_ = std::make_unique<engine::Runtime>();
  auto& prefs = runtime_->AddService(std::make_unique<engine::Preferences>(options.dataDir));
  if (events_) {
    prefs.onFlush = [events = events_.get()](const std::string& key, const std::string* value) {
      events->Prefs(key, value);
    };
    runtime_->onSceneLoaded = [events = events_.get()](const std::string& name) {
      events->Scene(name);
    };
  }
  if (options.level) {
    // As if the save held the level; the game reads and rewrites it as it always does.
    prefs.SetString("SaveKey", "{\"level\":" + std::to_string(*options.level) + "}");
  }
  content_ = std::make_shared<engine::ContentStore>(options.contentDir);
  pinnedContent_.push_back(content_);  // the services keep what they loaded from it
  runtime_->SetContentSource(content_.get());
  InstallServices(*runtime_, *content_, options, std::move(backend), std::move(input));
  InstallLevelSupply(options);
}

void GameSession::InstallLevelSupply(const Options& options) {
  if (options.headless && !options.proveLevels) {
    return;  // tests and tools past the authored levels: no child processes, no waiting
  }
  ProvingSupply::Setup setup;
  setup.prover.game = ThisExecutable();
  setup.prover.contentDir = options.contentDir;
  // Half the cores: the game itself keeps running while the next level is proven.
  setup.prover.workers =
      static_cast<int32_t>(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u));
  setup.runSeed = static_cast<uint32_t>(SeedFor(options));
  // A headless run repeats exactly: it waits for every proof rather than race one.
  setup.waitForProofs = options.headless;
  runtime_->AddService(std::unique_ptr<LevelSupply>(std::make_unique<ProvingSupply>(setup)));
}

GameSession::~GameSession() {
  // The scenes point into the content and report to the stream: they go first.
  runtime_.reset();
  content_.reset();
  pinnedContent_.clear();
  events_.reset();
}

void GameSession::LoadFirstScene() {
  // Armed before the load because errors logged during it count too; RunFrame throws them, not
  // this method.
  stderrLog_.watchingContent = true;
  runtime_->LoadScene("MainScene");
}

std::shared_ptr<engine::ContentStore> GameSession::ReplaceContent(
    std::shared_ptr<engine::ContentStore> content) {
  // Objects that came into the persistent scene while the outgoing store was current were
  // copied from it (the fade screen, the banner): it stays as long as the session.
  const size_t persistent = runtime_->persistentScene().objects().size();
  if (persistent != persistentObjectsSeen_ &&
      std::find(pinnedContent_.begin(), pinnedContent_.end(), content_) == pinnedContent_.end()) {
    pinnedContent_.push_back(content_);
  }
  persistentObjectsSeen_ = persistent;
  std::shared_ptr<engine::ContentStore> previous = std::move(content_);
  content_ = std::move(content);
  runtime_->SetContentSource(content_.get());
  runtime_->LoadScene("MainScene");
  return previous;
}

void GameSession::RunFrame(float seconds) {
  try {
    runtime_->RunFrame(seconds);
  } catch (const engine::ContentError&) {
    // A module that throws may only be reacting to a fault another logged earlier in the same
    // frame (a level whose mesh could not be built has no spawn point on it): the first fault is
    // the one to mend.
    if (stderrLog_.watchingContent && !stderrLog_.firstContentFault().empty()) {
      throw ContentFault(stderrLog_.firstContentFault());
    }
    throw;
  }
  if (!stderrLog_.watchingContent) {
    return;
  }
  if (!stderrLog_.firstContentFault().empty()) {
    throw ContentFault(stderrLog_.firstContentFault());
  }
  // Modules bind their data on creation, at Start or on first use, and the level is placed by
  // the start-up routine, one step a frame: by this frame all of it has been bound.
  constexpr int kStartUpFrames = 10;
  if (++framesRun_ >= kStartUpFrames) {
    stderrLog_.watchingContent = false;
  }
}

std::string GameSession::WriteError() const {
  return events_ ? events_->writeError() : std::string();
}

int32_t SeedFor(const Options& options) {
  if (options.seed) {
    return *options.seed;
  }
  if (options.headless) {
    return 1;
  }
  auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  // Folds the upper half of the tick count into the lower, so the cast to 32 bits does not simply
  // discard it.
  return static_cast<int32_t>(ticks ^ (ticks >> 32));
}

}  // namespace app
