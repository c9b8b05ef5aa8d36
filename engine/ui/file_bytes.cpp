#include "engine/ui/file_bytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace engine {

FileBytes::~FileBytes() {
  Release();
}

void FileBytes::Release() {
  if (mapping_ != nullptr) {
    munmap(const_cast<uint8_t*>(mapping_), size_);
    mapping_ = nullptr;
  }
  copy_.clear();
  copy_.shrink_to_fit();
  size_ = 0;
}

bool FileBytes::Open(const std::string& path) {
  Release();
  // O_NONBLOCK: a pipe put where a font or an image was is refused below, never waited on.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return false;
  }
  if (info.st_size > 0) {
    void* mapped = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped != MAP_FAILED) {
      mapping_ = static_cast<const uint8_t*>(mapped);
      size_ = static_cast<size_t>(info.st_size);
      ::close(fd);
      return true;
    }
  }
  ::close(fd);
  // No mapping (an empty file, a system without one): the bytes are read, with a few zero bytes
  // after them so that a reader of a header never runs off the end of an empty file.
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return false;
  }
  copy_.assign(std::istreambuf_iterator<char>(file), {});
  if (file.bad()) {
    copy_.clear();
    return false;
  }
  size_ = copy_.size();
  copy_.resize(size_ + 16, 0);
  return true;
}

}  // namespace engine
