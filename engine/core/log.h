#pragma once

#include <functional>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Error };

// The diagnostic log. Lines go to every registered sink; with no sink they go to stderr.
namespace Log {

using Sink = std::function<void(LogLevel, std::string_view)>;

void Info(std::string_view text);
void Error(std::string_view text);

// Returns an id for RemoveSink. Sinks are called in the order they were added.
int AddSink(Sink sink);
void RemoveSink(int id);

// The line as the log writes it with no sink: "error: text" or "info: text" on stderr.
void WriteToStderr(LogLevel level, std::string_view text);

}  // namespace Log
}  // namespace engine
