/*
 * Passes each log line to every sink in a process-wide list, or to stderr while that list is
 * empty. Info and Error both go through Write, and AddSink and RemoveSink edit the same list.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "engine/core/printable.h"

namespace engine::Log {
namespace {

struct Entry {
  int id;
  Sink sink;
};

// Built on first use, so code that logs during static initialisation finds it ready.
std::vector<Entry>& Sinks() {
  static std::vector<Entry> sinks;
  return sinks;
}

void Write(LogLevel level, std::string_view text) {
  auto& sinks = Sinks();
  if (sinks.empty()) {
    WriteToStderr(level, text);
    return;
  }
  for (auto& entry : sinks) {
    entry.sink(level, text);
  }
}

}  // namespace

void Info(std::string_view text) {
  Write(LogLevel::Info, text);
}
void Error(std::string_view text) {
  Write(LogLevel::Error, text);
}

// Ids count up from 1 and are not reused, so removing an old id cannot hit a newer sink.
int AddSink(Sink sink) {
  static int nextId = 1;
  Sinks().push_back({nextId, std::move(sink)});
  return nextId++;
}

void WriteToStderr(LogLevel level, std::string_view text) {
  // Log lines quote content (keys, names, paths): its control characters are shown, not sent.
  const std::string shown = ShowControlCharacters(text);
  std::fprintf(stderr, "%s: %s\n", level == LogLevel::Error ? "error" : "info", shown.c_str());
}

void RemoveSink(int id) {
  auto& sinks = Sinks();
  std::erase_if(sinks, [id](const Entry& e) { return e.id == id; });
}

}  // namespace engine::Log
