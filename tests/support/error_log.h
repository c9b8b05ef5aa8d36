#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace test_support {

// Collects the error lines of the diagnostic log while it lives.
class ErrorLog {
 public:
  ErrorLog() {
    id_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
      if (level == engine::LogLevel::Error) {
        lines.emplace_back(text);
      }
    });
  }
  ~ErrorLog() { engine::Log::RemoveSink(id_); }
  ErrorLog(const ErrorLog&) = delete;
  ErrorLog& operator=(const ErrorLog&) = delete;

  std::vector<std::string> lines;

 private:
  int id_;
};

}  // namespace test_support
