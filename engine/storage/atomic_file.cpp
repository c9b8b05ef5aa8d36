#include "engine/storage/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/core/regular_file.h"

namespace engine::storage_detail {
namespace {

std::string Reason(const std::string& what, const std::filesystem::path& path, int error) {
  return what + " " + path.string() + ": " + std::strerror(error);
}

// Writes all of `bytes` to `fd` and flushes it to disk; returns errno or 0.
int WriteAllAndSync(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return ::fsync(fd) == 0 ? 0 : errno;
}

void SyncDirectory(const std::filesystem::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    // Some file systems refuse fsync on a folder; the rename itself has happened by then.
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

std::string TemporaryPrefix(const std::filesystem::path& path) {
  return path.filename().string() + ".tmp";
}

std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  // A fresh name taken with O_EXCL | O_NOFOLLOW: a link or a file someone else left under a
  // name we might use is never opened, so its target is never written.
  static unsigned counter = 0;
  std::filesystem::path temp;
  int fd = -1;
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts && fd < 0; ++attempt) {
    temp = path.parent_path() / (TemporaryPrefix(path) + "." + std::to_string(::getpid()) + "." +
                                 std::to_string(counter++));
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) {
      return Reason("cannot create", temp, errno);
    }
  }
  if (fd < 0) {
    return Reason("cannot create", temp, EEXIST);
  }
  int error = WriteAllAndSync(fd, bytes);
  if (::close(fd) != 0 && error == 0) {
    error = errno;
  }
  if (error != 0) {
    ::unlink(temp.c_str());
    return Reason("cannot write", temp, error);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    error = errno;
    ::unlink(temp.c_str());
    return Reason("cannot rename " + temp.string() + " to", path, error);
  }
  SyncDirectory(path.parent_path());
  return {};
}

int RemoveStaleTemporaries(const std::filesystem::path& path) {
  const std::string prefix = TemporaryPrefix(path);
  const std::filesystem::path dir = path.parent_path().empty() ? "." : path.parent_path();
  int removed = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& entry = it->path();
    if (entry.filename().string().rfind(prefix, 0) != 0) {
      continue;
    }
    // Only regular files of this user: a link or a foreign file under such a name is not ours.
    struct stat info {};
    if (::lstat(entry.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        ::unlink(entry.c_str()) == 0) {
      ++removed;
    }
  }
  return removed;
}

std::filesystem::path KeepCopyBeside(const std::filesystem::path& source, std::string& error) {
  // A kept copy is at most what a reader would have refused to read: a little over its cap.
  constexpr size_t kMaxCopyBytes = size_t{64} << 20;
  FileReadResult read = ReadRegularFile(source, kMaxCopyBytes);
  if (!read) {
    error = "cannot read " + source.string() + ": " + read.reason;
    return {};
  }
  const std::string& bytes = read.bytes;

  // O_EXCL makes taking a name and checking that it is free one step.
  constexpr int kMaxCopies = 1000;
  for (int i = 0; i < kMaxCopies; ++i) {
    std::filesystem::path copy = source;
    copy += i == 0 ? std::string(".bad") : ".bad." + std::to_string(i);
    int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) {
        continue;
      }
      error = Reason("cannot create", copy, errno);
      return {};
    }
    int writeError = WriteAllAndSync(fd, bytes);
    ::close(fd);
    if (writeError != 0) {
      ::unlink(copy.c_str());
      error = Reason("cannot write", copy, writeError);
      return {};
    }
    SyncDirectory(copy.parent_path());
    return copy;
  }
  error = "no free name for a copy of " + source.string() + " (.bad to .bad." +
          std::to_string(kMaxCopies - 1) + " all exist)";
  return {};
}

std::filesystem::path MoveAside(const std::filesystem::path& source, std::string& error) {
  constexpr int kMaxCopies = 1000;
  for (int i = 0; i < kMaxCopies; ++i) {
    std::filesystem::path aside = source;
    aside += i == 0 ? std::string(".bad") : ".bad." + std::to_string(i);
    // A second name for the entry itself (linkat without AT_SYMLINK_FOLLOW links a link, not
    // what it names), then the first name goes: taking the new name fails on one that exists.
    if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, aside.c_str(), 0) == 0) {
      ::unlink(source.c_str());
      SyncDirectory(aside.parent_path());
      return aside;
    }
    if (errno != EEXIST) {
      error = Reason("cannot move " + source.string() + " to", aside, errno);
      return {};
    }
  }
  error = "no free name to move " + source.string() + " aside (.bad to .bad." +
          std::to_string(kMaxCopies - 1) + " all exist)";
  return {};
}

}  // namespace engine::storage_detail
