#pragma once

#include <sys/types.h>
#include <string>

namespace engine::platform {

// The page keeps its data folder in IndexedDB (an IDBFS mount the page's script makes and
// fills before the game starts). A file written there lives in memory until the folder is
// synced: Check, after each frame, syncs it whenever `file` was replaced since the last look
// (the preferences are written to a temporary file and renamed over the old one, so every
// write is a new file). One sync runs at a time; a write during one syncs again after it.
class SaveSync {
 public:
  explicit SaveSync(std::string file);
  void Check();

 private:
  std::string file_;
  ino_t inode_ = 0;
  off_t size_ = -1;
  long mtimeNanoseconds_ = -1;
};

}  // namespace engine::platform
