#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine::storage_detail {

// Replaces `path` with `bytes` so that a crash or power loss leaves either the old file or the
// new one, never a mix: the bytes go to a temporary file of a fresh name in the same folder
// (`path`.tmp.<pid>.<n>, created with O_EXCL | O_NOFOLLOW, so it never follows a link nor
// reuses an existing file), which is flushed to disk, renamed over `path`, and then the folder
// itself is flushed so the rename is durable.
// Returns an empty string on success, otherwise what failed ("cannot rename ...: reason");
// the temporary file is removed on failure.
std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Removes the temporary files a killed writer of `path` left behind (regular files of this
// user named `path`.tmp*); links and other users' files are left alone. Returns how many.
int RemoveStaleTemporaries(const std::filesystem::path& path);

// Copies `source` to the first free name of `source`.bad, `source`.bad.1, `source`.bad.2, ...
// never replacing an existing file. Returns the name used, or an empty path with `error` set.
// Only a regular file is copied (a pipe or a device is refused, never waited on).
std::filesystem::path KeepCopyBeside(const std::filesystem::path& source, std::string& error);

// Renames `source` itself (a link, a pipe, a device node, a file too large to copy) to the first
// free name of `source`.bad, `source`.bad.1, ..., never replacing an existing name and never
// opening what it names. Returns the name used, or an empty path with `error` set.
std::filesystem::path MoveAside(const std::filesystem::path& source, std::string& error);

}  // namespace engine::storage_detail
