#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

// Why a file could not be read whole.
enum class FileReadStatus { Ok, Missing, NotRegular, TooLarge, Unreadable };

struct FileReadResult {
  FileReadStatus status = FileReadStatus::Ok;
  std::string bytes;   // the whole file when status is Ok
  std::string reason;  // "not found", "expected a regular file, got a named pipe", ...

  explicit operator bool() const { return status == FileReadStatus::Ok; }
};

// Reads the file at `path` (a link is followed to what it names) if it is a regular file of at
// most `maxBytes` bytes. It is opened without blocking, so a pipe with no writer or a device
// that never answers cannot stall the caller, and only a regular file is read. The cap counts
// the bytes actually read, not the size the file reports: a file that grows while it is read,
// or a special file reporting 0, stops one byte past the cap.
FileReadResult ReadRegularFile(const std::filesystem::path& path, size_t maxBytes);

}  // namespace engine
