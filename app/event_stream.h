#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/analytics/analytics.h"
#include "engine/core/log.h"

namespace app {

// The JSON Lines record of a run: one compact JSON object per line, each with the number of
// the frame it happened in ("frame", 0 before the first frame) and its "type":
//   {"frame":0,"type":"log","level":"info","text":"Cross"}
//   {"frame":0,"type":"analytics","event":"level_start","level":"3"}
//   {"frame":9,"type":"analytics","event":"level_finish","completed":true,"score":3.0,"level":"3"}
//   {"frame":0,"type":"scene","name":"MainScene"}
//   {"frame":0,"type":"prefs","key":"SaveKey","value":"{\"level\":2}"}  (null: deleted)
//   {"frame":2,"type":"level","level":3,"template":3}
// While it lives it receives every log line and every analytics report; the host connects
// scene loads and preference flushes to Scene and Prefs.
class EventStream : public engine::Analytics::Sink {
 public:
  using LineWriter = std::function<void(const std::string& line)>;

  // Each finished line (without its newline) goes to `writer`.
  explicit EventStream(LineWriter writer);
  ~EventStream() override;
  EventStream(const EventStream&) = delete;
  EventStream& operator=(const EventStream&) = delete;

  // A stream into the file at `path` (created or truncated), or standard output for "-". Lines
  // are flushed as they are written, so a run that stops early keeps what it wrote. Returns
  // null with `error` set when the file cannot be opened.
  static std::unique_ptr<EventStream> Open(const std::string& path, std::string& error);

  // The first write of a stream from Open that failed ("--events F: cannot write: reason"), or
  // empty. Later lines are dropped once one has failed: the stream would have a gap.
  const std::string& writeError() const { return *writeError_; }

  void Log(engine::LogLevel level, std::string_view text);
  void Scene(std::string_view name);
  void Prefs(std::string_view key, const std::string* value);
  void Level(int level, int templateLevel);

  void OnLevelStart(const std::string& level) override;
  void OnLevelFinish(bool completed, float score, const std::string& level,
                     const engine::Analytics::EventProperties& properties) override;
  void OnLevelPlaced(int level, int templateLevel) override;

 private:
  LineWriter writer_;
  std::shared_ptr<std::string> writeError_ = std::make_shared<std::string>();
  int logSink_ = 0;
  engine::Analytics::Sink* previousSink_ = nullptr;
};

}  // namespace app
