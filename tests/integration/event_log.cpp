/*
 * Answers questions about a run by scanning its parsed events from first to last. The narrower
 * queries filter the copies that OfType returns, so changing a result leaves the log untouched. A
 * missing field reads as empty text and simply fails to match a non-empty name.
 */
#include "event_log.h"

namespace integration {

std::vector<nlohmann::json> EventLog::OfType(const std::string& type) const {
  std::vector<nlohmann::json> found;
  for (auto& event : events) {
    if (event.value("type", "") == type) {
      found.push_back(event);
    }
  }
  return found;
}

std::vector<nlohmann::json> EventLog::Analytics(const std::string& event) const {
  std::vector<nlohmann::json> found;
  for (auto& report : OfType("analytics")) {
    if (report.value("event", "") == event) {
      found.push_back(report);
    }
  }
  return found;
}

bool EventLog::Logged(const std::string& text) const {
  return FirstFrameLogged(text) >= 0;
}

int64_t EventLog::FirstFrameLogged(const std::string& text) const {
  for (auto& event : OfType("log")) {
    if (event.value("text", "") == text) {
      return event.value("frame", int64_t{0});
    }
  }
  return -1;
}

std::vector<nlohmann::json> EventLog::PrefsWritten(const std::string& key) const {
  std::vector<nlohmann::json> values;
  for (auto& event : OfType("prefs")) {
    if (event.value("key", "") == key) {
      // An event without a value yields null here.
      values.push_back(event["value"]);
    }
  }
  return values;
}

}  // namespace integration
