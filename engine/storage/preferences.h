#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/runtime.h"

namespace engine {

// Persistent key-value strings kept in one file, `prefs.json` in the data folder: a JSON object
// of string keys and string values. Changes live in memory until Save(), which replaces the file
// atomically. The app registers one instance as a runtime service; game code reaches it through
// Runtime::Current().GetService<Preferences>().
//
// Nothing the store could not read is lost: a file that is not a JSON object of strings starts
// an empty store, and a copy of it is kept beside it as prefs.json.bad (or .bad.1, .bad.2, ...
// when that name is taken) before anything can overwrite it, with one error line in the log.
// If no copy can be made, the file is never overwritten.
class Preferences : public RuntimeService {
 public:
  static constexpr std::string_view kFileName = "prefs.json";

  // Creates `dataDir` (with its parents) when it does not exist and reads the file. Problems are
  // logged, never thrown: the game always gets a usable store.
  explicit Preferences(std::filesystem::path dataDir);

  bool HasKey(std::string_view key) const;
  // The value under `key`, or `fallback` when there is none.
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);

  // Writes every key to disk. Returns false when the file could not be written; the first of a
  // run of failures is logged with the path, the values stay in memory and a later Save() may
  // succeed. After a successful write, onFlush is called for each key set or deleted since the
  // last successful write, in the order they were first changed.
  bool Save();

  // The caller could not use a value read from the file (for example a save record that does
  // not parse): keeps a copy of the file as it is on disk beside it, as for a file that cannot be
  // read at all, and logs one error line with `reason`. At most one copy per file state.
  void PreserveUnreadableFile(std::string_view reason);

  const std::filesystem::path& filePath() const { return path_; }

  // `value` is null for a deleted key.
  std::function<void(const std::string& key, const std::string* value)> onFlush;

 private:
  void Load();
  // Keeps a copy of the file on disk (or, with `moveAside`, the file itself under the kept name:
  // for what cannot or should not be copied) and logs `what`; blocks overwriting when neither
  // works.
  void KeepUnreadableFile(const std::string& what, bool moveAside = false);
  void MarkChanged(std::string_view key);
  void LogFailureOnce(const std::string& line);

  std::filesystem::path dataDir_;
  std::filesystem::path path_;
  std::map<std::string, std::string, std::less<>> values_;
  std::vector<std::string> changed_;
  // Non-empty when the file on disk must not be replaced: it could not be read and no copy of
  // it could be kept.
  std::string keepFileReason_;
  bool fileKept_ = false;  // a copy of the file as it is on disk exists
  bool failureLogged_ = false;
};

}  // namespace engine
