#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The bytes of a file for as long as this lives: mapped read-only where the system can (its
// pages are read from the file as they are touched, and only those count as memory), read
// into memory otherwise. A mapped file that shrinks while mapped faults on its lost pages: hold
// one only for the length of a read (a bake, a decode).
class FileBytes {
 public:
  FileBytes() = default;
  ~FileBytes();
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  // Replaces what this held with the file's bytes; false when the file cannot be read.
  bool Open(const std::string& path);
  void Release();

  // Never null while open, even for an empty file.
  const uint8_t* data() const { return mapping_ != nullptr ? mapping_ : copy_.data(); }
  size_t size() const { return size_; }

 private:
  const uint8_t* mapping_ = nullptr;
  size_t size_ = 0;
  std::vector<uint8_t> copy_;
};

}  // namespace engine
