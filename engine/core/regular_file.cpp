/*
 * Reads a regular file whole into memory under a byte cap and reports a refused or failed read as
 * a status with a reason. The file is opened first, its type and size are checked on the
 * descriptor, and then a loop reads until end of file, growing the buffer as needed.
 */
#include "engine/core/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {
namespace {

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) {
    return "a folder";
  }
  if (S_ISCHR(mode)) {
    return "a character device";
  }
  if (S_ISBLK(mode)) {
    return "a block device";
  }
  if (S_ISFIFO(mode)) {
    return "a named pipe";
  }
  if (S_ISSOCK(mode)) {
    return "a socket";
  }
  return "a file of another kind";
}

FileReadResult Failure(FileReadStatus status, std::string reason) {
  FileReadResult result;
  result.status = status;
  result.reason = std::move(reason);
  return result;
}

// Closes the descriptor on every return path. Copying is deleted because two owners would close
// the same number twice; a negative value from a failed open is left alone.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

FileReadResult ReadRegularFile(const std::filesystem::path& path, size_t maxBytes) {
  // O_NONBLOCK: opening a pipe without a writer (or a device that waits for a carrier) returns
  // at once instead of waiting for ever; the type is checked on the open descriptor, so what is
  // read is what was checked.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    const int error = errno;
    // ENOTDIR means a parent in the path is not a folder, so the file cannot exist there.
    if (error == ENOENT || error == ENOTDIR) {
      return Failure(FileReadStatus::Missing, "not found");
    }
    return Failure(FileReadStatus::Unreadable, std::string("cannot open: ") + std::strerror(error));
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    return Failure(FileReadStatus::Unreadable, std::string("cannot read: ") + std::strerror(errno));
  }
  if (!S_ISREG(info.st_mode)) {
    return Failure(FileReadStatus::NotRegular,
                   std::string("expected a regular file, got ") + KindOf(info.st_mode));
  }
  const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
  // An early refusal by reported size; the loop below still enforces the cap on the bytes read.
  if (info.st_size > 0 && static_cast<uintmax_t>(info.st_size) > maxBytes) {
    return Failure(FileReadStatus::TooLarge, tooLarge);
  }
  FileReadResult result;
  // The spare byte lets the loop see end of file without growing: a 100-byte file gets 101 bytes,
  // the first read can fill 100 and the next returns 0.
  result.bytes.resize(
      std::min(maxBytes + 1, static_cast<size_t>(info.st_size > 0 ? info.st_size : 0) + 1));
  size_t used = 0;
  for (;;) {
    // A full buffer past the cap proves the file too large. Otherwise it doubles, to at least 4096
    // bytes but at most one past the cap: with a reported size of 0 and a cap of 5000, it goes 1,
    // 4096, 5001.
    if (used == result.bytes.size()) {
      if (used > maxBytes) {
        return Failure(FileReadStatus::TooLarge, tooLarge);
      }
      result.bytes.resize(std::min(maxBytes + 1, std::max<size_t>(used * 2, 4096)));
    }
    ssize_t n = ::read(fd.get(), result.bytes.data() + used, result.bytes.size() - used);
    // A signal interrupted the read before any data arrived, so it is simply tried again.
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      return Failure(FileReadStatus::Unreadable,
                     std::string("cannot read: ") + std::strerror(errno));
    }
    if (n == 0) {
      break;
    }
    used += static_cast<size_t>(n);
  }
  if (used > maxBytes) {
    return Failure(FileReadStatus::TooLarge, tooLarge);
  }
  result.bytes.resize(used);
  return result;
}

}  // namespace engine
