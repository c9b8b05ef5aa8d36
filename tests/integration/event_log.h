#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace integration {

// The JSON Lines event stream of one run, one object per line, in order.
struct EventLog {
  std::vector<std::string> lines;      // as written, without the newline
  std::vector<nlohmann::json> events;  // the same lines parsed

  // Events of one type ("log", "analytics", "prefs", "scene", "level"), in order.
  std::vector<nlohmann::json> OfType(const std::string& type) const;
  // Analytics reports of one kind ("level_start", "level_finish"), in order.
  std::vector<nlohmann::json> Analytics(const std::string& event) const;
  // Whether a log line with exactly this text was written.
  bool Logged(const std::string& text) const;
  // Frame of the first log line with exactly this text; -1 when there is none.
  int64_t FirstFrameLogged(const std::string& text) const;
  // The values written under `key` by preference flushes, in order (null for a deleted key).
  std::vector<nlohmann::json> PrefsWritten(const std::string& key) const;
};

}  // namespace integration
