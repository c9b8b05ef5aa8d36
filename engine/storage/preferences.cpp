/*
 * Holds string pairs in a sorted map, filled from the JSON file at construction and written back
 * whole by Save. Loading is all or nothing: content that cannot be used leaves the map empty, and
 * the old file is either kept under another name or protected by keepFileReason_, which makes Save
 * refuse for the rest of the object's life. SetString and DeleteKey record the touched keys in
 * changed_, and Save hands them to onFlush once the write has succeeded.
 */
#include "engine/storage/preferences.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/regular_file.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/flat_json.h"

namespace engine {
namespace {

// A preferences file this large is not one the game wrote.
constexpr std::uintmax_t kMaxFileBytes = 4u << 20;

}  // namespace

// path_ is built from dataDir_, not from the parameter, which has been moved from by then;
// dataDir_ must therefore stay declared before path_.
Preferences::Preferences(std::filesystem::path dataDir)
    : dataDir_(std::move(dataDir)), path_(dataDir_ / kFileName) {
  std::error_code ec;
  std::filesystem::create_directories(dataDir_, ec);
  if (ec) {
    LogFailureOnce(dataDir_.string() + ": cannot create the data folder: " + ec.message() +
                   "; preferences will not be saved");
    // keepFileReason_ stays empty here, so a later Save still tries to create the folder and
    // write.
    return;
  }
  storage_detail::RemoveStaleTemporaries(path_);
  Load();
}

void Preferences::Load() {
  FileReadResult read = ReadRegularFile(path_, kMaxFileBytes);
  switch (read.status) {
    case FileReadStatus::Ok:
      break;
    case FileReadStatus::Missing:
      // No file yet is the normal first run: the store starts empty and nothing is logged.
      return;
    case FileReadStatus::NotRegular: {
      std::error_code ec;
      if (std::filesystem::is_directory(path_, ec)) {
        keepFileReason_ = "it is a folder";
        LogFailureOnce(path_.string() + ": is a folder, not a preferences file; starting with " +
                       "empty preferences, which will not be saved");
        return;
      }
      // A pipe, a device or a link to one: never read, moved aside as it is.
      KeepUnreadableFile(read.reason + "; starting with empty preferences", /*moveAside=*/true);
      return;
    }
    case FileReadStatus::TooLarge:
      // Moving the file avoids reading it, which a copy would need. The size in the message
      // repeats kMaxFileBytes, so change both together.
      KeepUnreadableFile("larger than 4 MiB; starting with empty preferences", /*moveAside=*/true);
      return;
    case FileReadStatus::Unreadable:
      // No copy is attempted, since copying would have to read the same file.
      keepFileReason_ = "it could not be read";
      LogFailureOnce(path_.string() + ": " + read.reason + "; starting with empty preferences, " +
                     "which will not be saved so that the file is not lost");
      return;
  }

  storage_detail::FlatObject parsed = storage_detail::ParseFlatObject(read.bytes);
  std::string problem = parsed.ok ? "" : parsed.error;
  // One value that is not a string rejects the whole file: {"a":"1","b":2} loads neither key.
  for (const auto& member : parsed.members) {
    if (member.value.kind != storage_detail::FlatKind::String) {
      problem = "the value of \"" + member.key + "\" is " +
                storage_detail::DescribeKind(member.value.kind) + ", expected a string";
      break;
    }
  }
  if (!problem.empty()) {
    KeepUnreadableFile(problem + "; starting with empty preferences");
    return;
  }
  // Runs only after every member has passed, and a repeated key ends with its last value. changed_
  // is left alone, so loaded values are not reported to onFlush.
  for (auto& member : parsed.members) {
    values_[member.key] = std::move(member.value.text);
  }
}

void Preferences::KeepUnreadableFile(const std::string& what, bool moveAside) {
  // Only a successful Save clears this flag, so a second complaint before then is logged without
  // making another copy of the same content.
  if (fileKept_) {
    Log::Error(path_.string() + ": " + what);
    return;
  }
  std::string error;
  std::filesystem::path copy = moveAside ? storage_detail::MoveAside(path_, error)
                                         : storage_detail::KeepCopyBeside(path_, error);
  if (copy.empty()) {
    keepFileReason_ = "it could not be read and no copy of it could be kept";
    Log::Error(path_.string() + ": " + what + "; no copy could be kept (" + error +
               "), so the file will not be overwritten");
    failureLogged_ = true;  // Save() then refuses quietly: this line said why
    return;
  }
  fileKept_ = true;
  Log::Error(path_.string() + ": " + what + "; the file as it was is kept as " + copy.string());
}

void Preferences::PreserveUnreadableFile(std::string_view reason) {
  std::error_code ec;
  // Without a regular file there is nothing to copy, so the reason is only logged and saving stays
  // allowed.
  if (!std::filesystem::is_regular_file(path_, ec)) {
    Log::Error(path_.string() + ": " + std::string(reason));
    return;
  }
  KeepUnreadableFile(std::string(reason));
}

bool Preferences::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::string(fallback) : it->second;
}

void Preferences::SetString(std::string_view key, std::string_view value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::string(value));
  } else {
    it->second.assign(value);
  }
  // The key is marked even when the new value equals the old one.
  MarkChanged(key);
}

void Preferences::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    return;
  }
  values_.erase(it);
  MarkChanged(key);
}

// Keeps the position of a key's first change and lists it once, so setting and then deleting a key
// gives a single entry.
void Preferences::MarkChanged(std::string_view key) {
  if (std::find(changed_.begin(), changed_.end(), key) == changed_.end()) {
    changed_.emplace_back(key);
  }
}

void Preferences::LogFailureOnce(const std::string& line) {
  if (!failureLogged_) {
    failureLogged_ = true;
    Log::Error(line);
  }
}

bool Preferences::Save() {
  if (!keepFileReason_.empty()) {
    LogFailureOnce(path_.string() + ": preferences not saved: the file is left as it is because " +
                   keepFileReason_);
    return false;
  }
  // The folder may have been removed while the game ran.
  std::error_code ec;
  // The result is not checked here; if the folder is still absent, the write below fails and
  // reports it.
  std::filesystem::create_directories(dataDir_, ec);

  nlohmann::json object = nlohmann::json::object();
  for (const auto& [key, value] : values_) {
    object[key] = value;
  }
  std::string text = object.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::string error = storage_detail::WriteFileAtomically(path_, text);
  if (!error.empty()) {
    LogFailureOnce(path_.string() + ": cannot save preferences: " + error);
    // Returning before changed_ is taken keeps the pending keys for the next successful save.
    return false;
  }
  failureLogged_ = false;
  // The file now holds new content, so if that proves unusable later it gets a kept copy of its
  // own.
  fileKept_ = false;

  std::vector<std::string> changed;
  // The list is emptied before the callbacks run, so a key that onFlush sets or deletes waits for
  // the next Save and does not disturb this loop.
  changed.swap(changed_);
  if (onFlush) {
    for (const std::string& key : changed) {
      // The value is looked up now, not when the change was made: a key set and then deleted is
      // reported once, with null.
      auto it = values_.find(key);
      onFlush(key, it == values_.end() ? nullptr : &it->second);
    }
  }
  return true;
}

}  // namespace engine
