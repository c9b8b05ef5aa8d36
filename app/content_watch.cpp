/*
 * Compares snapshots of the JSON files under the content root and swaps a changed set into the
 * running session. Poll drives it all: it first settles a running trial, then looks for changes
 * and calls Reload, which loads the main scene from a new store as a test before handing that
 * store to the session. previous_ links the parts: while it is set, the log sink collects the
 * first error and JudgeTrial decides between the new content and the old.
 */
#include "app/content_watch.h"

#include <memory>
#include <system_error>

#include "app/game_session.h"
#include "engine/content/content_error.h"
#include "engine/content/content_store.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/ui/text.h"
#include "game/main/game_scene_check.h"

namespace app {
namespace {

constexpr const char* kBannerResource = "WatchError";
// Characters per line of the banner's text (24-unit type across a 750-unit wide screen).
constexpr size_t kBannerColumns = 44;

}  // namespace

// files_ is filled by Look, which reads root_, so root_ must stay declared before files_ in the
// class. Starting from the present state keeps the first Poll from reloading unchanged content.
ContentWatch::ContentWatch(GameSession& session, std::filesystem::path contentRoot)
    : session_(session),
      root_(std::move(contentRoot)),
      files_(Look()),
      lastLook_(std::chrono::steady_clock::now()) {
  // The sink captures `this`, so the destructor has to remove it.
  logSink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
    if (level == engine::LogLevel::Error && previous_ != nullptr && trialError_.empty()) {
      trialError_ = text;
    }
  });
}

ContentWatch::~ContentWatch() {
  engine::Log::RemoveSink(logSink_);
}

ContentWatch::Snapshot ContentWatch::Look() const {
  Snapshot snapshot;
  std::error_code ec;
  // The error_code overloads keep a missing folder, or a file that vanishes during the walk, from
  // throwing.
  for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->path().extension() != ".json") {
      continue;
    }
    std::error_code fileError;
    auto time = it->last_write_time(fileError);
    auto size = it->file_size(fileError);
    if (!fileError) {
      snapshot[std::filesystem::relative(it->path(), root_, fileError).string()] = {time, size};
    }
  }
  return snapshot;
}

void ContentWatch::Poll() {
  // Runs on every call, ahead of the interval test, so a trial ends by its frame count and not by
  // the pace of the looks.
  JudgeTrial();
  const auto now = std::chrono::steady_clock::now();
  if (now - lastLook_ < kPollInterval) {
    return;
  }
  lastLook_ = now;
  Snapshot current = Look();
  if (current == files_) {
    return;
  }
  // Stored before the reload, so a broken edit is tried once and not at every look; the next try
  // needs another change.
  files_ = std::move(current);
  Reload();
}

void ContentWatch::Reload() {
  auto store = std::make_shared<engine::ContentStore>(root_);
  store->SetSceneCheck(&CheckGameScene);
  try {
    // The scene reaches every level, prefab and asset the game uses: if it loads, so will the
    // level the reload places.
    std::unique_ptr<engine::Scene> check = store->LoadScene("MainScene");
  } catch (const engine::ContentError& e) {
    if (error_ != e.what()) {
      error_ = e.what();
      engine::Log::Error(std::string("--watch: the edit is kept out, the old level plays on: ") +
                         e.what());
    }
    Show(error_);
    return;
  }
  // Placed for real, on trial: a reload during a trial replaces the content on trial and keeps
  // the good content it would fall back to.
  std::shared_ptr<engine::ContentStore> replaced = session_.ReplaceContent(std::move(store));
  // With A good and B on trial, placing C hands back B, which is dropped while previous_ keeps A.
  if (previous_ == nullptr) {
    previous_ = std::move(replaced);
  }
  trialStart_ = engine::Time::Current().frameCount;
  trialError_.clear();
}

void ContentWatch::JudgeTrial() {
  if (previous_ == nullptr) {
    return;
  }
  if (trialError_.empty() && engine::Time::Current().frameCount - trialStart_ < kTrialFrames) {
    return;
  }
  // The move empties previous_, which ends the trial. The sink therefore ignores errors logged
  // from here on, both while the old content is placed again and by the Log::Error below.
  std::shared_ptr<engine::ContentStore> good = std::move(previous_);
  if (trialError_.empty()) {
    good.reset();  // freed here unless the session keeps it
    error_.clear();
    Show("");
    engine::Log::Info("--watch: content changed, level reloaded");
    return;
  }
  // The placed level logged a problem: the content before the edit is placed again.
  session_.ReplaceContent(std::move(good));
  error_ = trialError_;
  trialError_.clear();
  engine::Log::Error(std::string("--watch: the edit is kept out, the old level plays on: ") +
                     error_);
  Show(error_);
}

void ContentWatch::Show(const std::string& message) {
  // The banner is made at the first real message and then reused, hidden by an empty one.
  if (banner_ == nullptr && !message.empty()) {
    engine::Runtime& runtime = session_.runtime();
    if (engine::GameObject* banner = runtime.LoadResource(kBannerResource)) {
      banner_ = runtime.persistentScene().Instantiate(*banner);
      bannerText_ = banner_->GetComponentInChildren<engine::Text>();
    }
  }
  if (banner_ == nullptr) {
    return;  // the log has the message
  }
  if (bannerText_ != nullptr) {
    bannerText_->text =
        WrapLines("Content error - the old level plays on:\n" + message, kBannerColumns);
  }
  banner_->SetActive(!message.empty());
}

std::string WrapLines(const std::string& text, size_t width) {
  std::string out;
  size_t lineStart = 0;  // in `out`
  size_t lastSpace = std::string::npos;
  for (char c : text) {
    if (c == '\n') {
      out += c;
      lineStart = out.size();
      lastSpace = std::string::npos;
      continue;
    }
    out += c;
    if (c == ' ') {
      lastSpace = out.size() - 1;
    }
    if (out.size() - lineStart > width) {
      // At width 5, "ab cdef" overflows at the e, and the space at index 2 becomes the line break.
      // Without a usable space the break goes before the last character: at width 3, "abcd"
      // becomes "abc" and "d".
      if (lastSpace != std::string::npos && lastSpace > lineStart) {
        out[lastSpace] = '\n';
        lineStart = lastSpace + 1;
      } else {
        out.insert(out.size() - 1, 1, '\n');
        lineStart = out.size() - 1;
      }
      lastSpace = std::string::npos;
    }
  }
  return out;
}

}  // namespace app
