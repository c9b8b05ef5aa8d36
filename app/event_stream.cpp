/*
 * Turns log messages, analytics calls and game events into JSON records, one per line, and hands
 * each to a writer function. While a stream exists it is registered as a log sink and as the
 * analytics sink, and its destructor undoes both. Open supplies a writer for a file or standard
 * output, which remembers its first failure in a string shared with the stream.
 */
#include "app/event_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/core/shortest_float.h"
#include "engine/core/time.h"

namespace app {
namespace {

using Json = nlohmann::ordered_json;

// The ordered JSON type keeps insertion order, so each record starts with frame and type, followed
// by its own fields.
Json Line(const char* type) {
  Json line;
  line["frame"] = engine::Time::Current().frameCount;
  line["type"] = type;
  return line;
}

// Closes the file unless it is standard output.
struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f != nullptr && f != stdout) {
      std::fclose(f);
    }
  }
};

// The indent of -1 keeps a record on one line, and line breaks inside a text are escaped, so a
// reader can split the output at newlines.
void Emit(const EventStream::LineWriter& writer, const Json& line) {
  // Log text may hold any bytes; invalid UTF-8 is replaced rather than thrown on.
  writer(line.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace

// Both registrations refer to this object's address, so it must stay where it was built until the
// destructor has run.
EventStream::EventStream(LineWriter writer) : writer_(std::move(writer)) {
  logSink_ = engine::Log::AddSink(
      [this](engine::LogLevel level, std::string_view text) { Log(level, text); });
  previousSink_ = engine::Analytics::SetSink(this);
}

// The analytics sink found at construction is put back, so streams that overlap must end in the
// reverse order of their creation.
EventStream::~EventStream() {
  engine::Log::RemoveSink(logSink_);
  engine::Analytics::SetSink(previousSink_);
}

std::unique_ptr<EventStream> EventStream::Open(const std::string& path, std::string& error) {
  std::shared_ptr<std::FILE> file;
  if (path == "-") {
    file.reset(stdout, FileCloser{});
  } else {
    // O_NOFOLLOW: a link put at the name is refused, so its target is never written.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    std::FILE* f = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
    if (f == nullptr) {
      // The reason is saved first because close may overwrite errno.
      const int reason = errno;
      if (fd >= 0) {
        ::close(fd);
      }
      error = "--events " + path + ": cannot open for writing: " +
              (reason == ELOOP ? std::string("it is a symbolic link, which is not followed")
                               : std::string(std::strerror(reason)));
      return nullptr;
    }
    file.reset(f, FileCloser{});
  }
  // The writer is built before the stream exists, so the two share the error text through this
  // pointer. Once it is set, later lines are dropped and the first cause is kept.
  auto writeError = std::make_shared<std::string>();
  auto stream = std::make_unique<EventStream>([file, writeError, path](const std::string& line) {
    if (!writeError->empty()) {
      return;
    }
    // Clearing errno keeps an older error from being reported as the cause of this failure.
    // Flushing after each line brings a full disk to light at that line and leaves finished lines
    // in the file if the process dies.
    errno = 0;
    bool written = std::fwrite(line.data(), 1, line.size(), file.get()) == line.size() &&
                   std::fputc('\n', file.get()) != EOF && std::fflush(file.get()) == 0;
    if (!written) {
      *writeError = "--events " + path +
                    ": cannot write: " + (errno != 0 ? std::strerror(errno) : "write failed");
    }
  });
  stream->writeError_ = std::move(writeError);
  return stream;
}

void EventStream::Log(engine::LogLevel level, std::string_view text) {
  Json line = Line("log");
  line["level"] = level == engine::LogLevel::Error ? "error" : "info";
  line["text"] = text;
  Emit(writer_, line);
}

void EventStream::Scene(std::string_view name) {
  Json line = Line("scene");
  line["name"] = name;
  Emit(writer_, line);
}

// A null pointer is written as JSON null, which keeps a missing value apart from an empty string.
void EventStream::Prefs(std::string_view key, const std::string* value) {
  Json line = Line("prefs");
  line["key"] = key;
  line["value"] = value != nullptr ? Json(*value) : Json(nullptr);
  Emit(writer_, line);
}

void EventStream::Level(int level, int templateLevel) {
  Json line = Line("level");
  line["level"] = level;
  line["template"] = templateLevel;
  Emit(writer_, line);
}

void EventStream::OnLevelStart(const std::string& level) {
  Json line = Line("analytics");
  line["event"] = "level_start";
  line["level"] = level;
  Emit(writer_, line);
}

void EventStream::OnLevelFinish(bool completed, float score, const std::string& level,
                                const engine::Analytics::EventProperties& properties) {
  Json line = Line("analytics");
  line["event"] = "level_finish";
  line["completed"] = completed;
  // A double keeps its ".0" in the text, so a score reads as a number with a fraction.
  line["score"] = engine::FloatAsShortestDouble(score);
  line["level"] = level;
  // The properties key is left out when there are none, so readers must not expect it in each
  // record.
  if (!properties.empty()) {
    line["properties"] = properties;
  }
  Emit(writer_, line);
}

void EventStream::OnLevelPlaced(int level, int templateLevel) {
  Level(level, templateLevel);
}

}  // namespace app
