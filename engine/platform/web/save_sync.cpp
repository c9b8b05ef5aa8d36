/*
 * Detects a changed save file by comparing its inode, size and modification time with those last
 * seen, and then calls the page's sync function. The constructor takes the baseline, so a file
 * that already exists is not synced until it changes.
 */
#include "engine/platform/web/save_sync.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <utility>

// clang-format off
EM_JS(void, looptrap_sync_save, (), {
  if (typeof Module.looptrapSyncSave === 'function') {
    Module.looptrapSyncSave();
  }
});
// clang-format on

namespace engine::platform {

SaveSync::SaveSync(std::string file) : file_(std::move(file)) {
  struct stat now {};
  // For a missing file size_ stays -1, which no real file has, so the first Check that finds one
  // syncs it.
  if (stat(file_.c_str(), &now) == 0) {
    inode_ = now.st_ino;
    size_ = now.st_size;
    mtimeNanoseconds_ = now.st_mtim.tv_sec * 1000000000L + now.st_mtim.tv_nsec;
  }
}

void SaveSync::Check() {
  struct stat now {};
  // A missing file keeps the remembered state and syncs nothing.
  if (stat(file_.c_str(), &now) != 0) {
    return;
  }
  const long mtime = now.st_mtim.tv_sec * 1000000000L + now.st_mtim.tv_nsec;
  if (now.st_ino == inode_ && now.st_size == size_ && mtime == mtimeNanoseconds_) {
    return;
  }
  // Remembered before the call, so one change asks for one sync.
  inode_ = now.st_ino;
  size_ = now.st_size;
  mtimeNanoseconds_ = mtime;
  looptrap_sync_save();
}

}  // namespace engine::platform
