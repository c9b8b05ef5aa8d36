#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/core/log.h"

// Small helpers shared by the fuzz targets.
namespace fuzz {

// A finding: print what broke and abort, so that the fuzzer keeps the input.
inline void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "fuzz: broken: %s\n", what);
    std::abort();
  }
}

// Swallows log lines for the target's lifetime: bad input is logged on purpose, thousands of
// times a second.
class QuietLog {
 public:
  QuietLog() {
    sink_ = engine::Log::AddSink([](engine::LogLevel, std::string_view) {});
  }
  ~QuietLog() { engine::Log::RemoveSink(sink_); }
  QuietLog(const QuietLog&) = delete;
  QuietLog& operator=(const QuietLog&) = delete;

 private:
  int sink_;
};

// A folder of this process under the temporary folder, emptied on demand and removed at exit.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& name)
      : path_(std::filesystem::temp_directory_path() /
              ("looptrap-fuzz-" + name + "-" + std::to_string(::getpid()))) {
    Clear();
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  void Clear() const {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    std::filesystem::create_directories(path_);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace fuzz
