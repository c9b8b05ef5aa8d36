#include "bot/recording.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "engine/core/regular_file.h"
#include "engine/core/std_compat.h"
#include "engine/input/input.h"
#include "engine/storage/atomic_file.h"

namespace bot {
namespace {

using Action = engine::ScriptedInputSource::Action;

// Shortest text that reads back as the same 32-bit float.
std::string FloatText(float value) {
  char buffer[32];
  auto [end, ec] = engine::compat::ToChars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc{} ? std::string(buffer, end) : std::string("0");
}

template <class Int>
bool ReadInt(std::string_view text, Int& out) {
  // from_chars stops at the first character that does not fit and still reports success, so the
  // end check is what rejects "12x". A number too large for Int fails through `ec`.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && end == text.data() + text.size();
}

std::string_view Trim(std::string_view s) {
  // Stripping the carriage return lets scripts with Windows line ends parse like the others.
  size_t begin = s.find_first_not_of(" \t\r");
  if (begin == std::string_view::npos) {
    return {};
  }
  return s.substr(begin, s.find_last_not_of(" \t\r") - begin + 1);
}

// A content file's own cap; a larger one is refused by the loader anyway.
constexpr size_t kMaxDigestBytes = 4 * 1024 * 1024;

// FNV-1a, 64 bits: enough to tell one version of a few content files from another.
void Mix(uint64_t& hash, std::string_view bytes) {
  // The bytes are taken as unsigned: a negative char would be sign-extended and flip the upper
  // bits of the hash too.
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
}

}  // namespace

std::string RecordingHeader::Format() const {
  std::string text = "# looptrap input recording: replay with looptrap --headless --input FILE\n";
  // The optionals are tested for presence, not value, so a seed of 0 is still written.
  if (seed) {
    text += "# seed " + std::to_string(*seed) + "\n";
  }
  if (level) {
    text += "# level " + std::to_string(*level) + "\n";
  }
  if (frames) {
    text += "# frames " + std::to_string(*frames) + "\n";
  }
  if (screenWidth && screenHeight) {
    text += "# screen " + std::to_string(*screenWidth) + " " + std::to_string(*screenHeight) + "\n";
  }
  if (!content.empty()) {
    text += "# content " + content + "\n";
  }
  return text;
}

namespace {

// One header key: what its line looks like and the bounds of its numbers, as the options and
// the event lines have them.
struct HeaderKey {
  std::string_view key;
  const char* shape;  // for the message: "# seed N, N a whole number from ... to ..."
};

constexpr int32_t kMaxScreenPixels = 16384;

constexpr HeaderKey kHeaderKeys[] = {
    {"seed", "'# seed N', N a whole number from -2147483648 to 2147483647"},
    {"level", "'# level N', N a level number from 1 to 2147483647"},
    {"frames", "'# frames N', N a number of frames from 0 to 216000 (an hour)"},
    {"screen", "'# screen W H', W and H whole numbers of pixels from 1 to 16384"},
    {"content", "'# content D', D a digest of 16 hex digits"},
};

const HeaderKey* FindHeaderKey(std::string_view word) {
  for (const HeaderKey& key : kHeaderKeys) {
    if (key.key == word) {
      return &key;
    }
  }
  return nullptr;
}

// Splits at single spaces; false when two spaces, a tab or an empty piece occur.
bool SplitExactly(std::string_view text, std::vector<std::string_view>& words) {
  words.clear();
  size_t start = 0;
  for (;;) {
    size_t space = text.find(' ', start);
    std::string_view word =
        text.substr(start, space == std::string_view::npos ? space : space - start);
    if (word.empty() || word.find('\t') != std::string_view::npos) {
      return false;
    }
    words.push_back(word);
    if (space == std::string_view::npos) {
      return true;
    }
    start = space + 1;
  }
}

bool IsDigest(std::string_view text) {
  return text.size() == 16 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

}  // namespace

RecordingHeader RecordingHeader::Parse(std::string_view text, const std::string& fileName) {
  RecordingHeader header;
  int lineNumber = 0;
  std::vector<std::string_view> words;
  std::vector<std::string_view> seen;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = std::min(text.find('\n', pos), text.size());
    std::string_view whole = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    // Blanks at the end of a line (a carriage return from another system's editor) do not
    // change what the line says; anything before the key or between the words does.
    std::string_view line = whole.substr(0, whole.find_last_not_of(" \t\r") + 1);
    if (whole.find_last_not_of(" \t\r") == std::string_view::npos) {
      continue;
    }
    if (!Trim(line).starts_with('#')) {
      continue;
    }
    // The first word after the '#' decides: a header key makes it a header line, which must have
    // the exact shape; any other comment is prose.
    std::string_view afterHash = Trim(line).substr(1);
    std::string_view firstWord = Trim(afterHash);
    firstWord = firstWord.substr(0, firstWord.find_first_of(" \t"));
    const HeaderKey* key = FindHeaderKey(firstWord);
    if (key == nullptr) {
      continue;
    }
    auto fail = [&](const std::string& why) {
      throw engine::InputScriptError(fileName + ":" + std::to_string(lineNumber) + ": " + why);
    };
    auto expected = [&]() {
      constexpr size_t kShown = 80;
      std::string got(line.substr(0, kShown));
      fail("expected " + std::string(key->shape) + ", got '" + got +
           (line.size() > kShown ? "...'" : "'"));
    };
    if (!line.starts_with("# ") || !SplitExactly(line.substr(2), words)) {
      expected();
    }
    if (std::find(seen.begin(), seen.end(), key->key) != seen.end()) {
      fail("'# " + std::string(key->key) + "' is given twice in the header");
    }
    seen.push_back(key->key);
    const size_t values = key->key == "screen" ? 2 : 1;
    if (words.size() != values + 1) {
      expected();
    }
    if (key->key == "seed") {
      int32_t seed = 0;
      if (!ReadInt(words[1], seed)) {
        expected();
      }
      header.seed = seed;
    } else if (key->key == "level") {
      int32_t level = 0;
      if (!ReadInt(words[1], level) || level < 1) {
        expected();
      }
      header.level = level;
    } else if (key->key == "frames") {
      int64_t frames = 0;
      if (!ReadInt(words[1], frames) || frames < 0 ||
          frames > engine::ScriptedInputSource::kMaxFrame) {
        expected();
      }
      header.frames = frames;
    } else if (key->key == "screen") {
      int32_t w = 0, h = 0;
      if (!ReadInt(words[1], w) || !ReadInt(words[2], h) || w < 1 || h < 1 ||
          w > kMaxScreenPixels || h > kMaxScreenPixels) {
        expected();
      }
      header.screenWidth = w;
      header.screenHeight = h;
    } else {
      if (!IsDigest(words[1])) {
        expected();
      }
      header.content = words[1];
    }
  }
  return header;
}

std::string LevelContentDigest(const std::filesystem::path& contentRoot, int level) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  auto addJsonIn = [&](const fs::path& folder) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(contentRoot / folder, error)) {
      if (entry.is_regular_file() && entry.path().extension() == ".json") {
        files.push_back(folder / entry.path().filename());
      }
    }
  };
  addJsonIn("prefabs");
  addJsonIn("assets/settings");
  fs::path levelFile = fs::path("prefabs/levels") / ("level" + std::to_string(level) + ".json");
  if (fs::exists(contentRoot / levelFile)) {
    files.push_back(levelFile);
    // The enemy kinds the level's spawn points name, and only those: a level of default enemies
    // keeps its digest when a kind is added or changed.
    std::ifstream in(contentRoot / levelFile, std::ios::binary);
    const std::string levelText((std::istreambuf_iterator<char>(in)), {});
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(contentRoot / "prefabs/enemies", error)) {
      const std::string name = "\"enemies/" + entry.path().stem().string() + "\"";
      if (entry.path().extension() == ".json" && levelText.find(name) != std::string::npos) {
        files.push_back(fs::path("prefabs/enemies") / entry.path().filename());
      }
    }
  }
  std::sort(files.begin(), files.end());
  uint64_t hash = 14695981039346656037ull;
  for (const fs::path& file : files) {
    // A file that cannot be read (a pipe put where a prefab was) still changes the digest, and
    // never stalls it; loading the content then reports it.
    engine::FileReadResult read = engine::ReadRegularFile(contentRoot / file, kMaxDigestBytes);
    Mix(hash, file.generic_string());
    Mix(hash, std::string_view("\0", 1));
    Mix(hash, read ? read.bytes : "unreadable: " + read.reason);
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

InputRecorder::InputRecorder(std::unique_ptr<engine::InputSource> inner)
    : inner_(std::move(inner)) {}

// Events are added only here, which keeps `held_` and `last_` in step with the script: they
// describe the last recorded event, not the last sampled frame.
void InputRecorder::Keep(int64_t frame, Action action, engine::Vec3 at) {
  events_.push_back({frame, action, at.x, at.y});
  held_ = action != Action::Up;
  last_ = at;
}

void InputRecorder::Sample(engine::InputState& state, int64_t frame) {
  // The inner source goes first because the code below reads the state it fills. With none, the
  // state is recorded as the caller passed it.
  if (inner_ != nullptr) {
    inner_->Sample(state, frame);
  }
  if (!engine::Input::mouseMode()) {
    // Only the mouse branch sets this flag, so a lift is owed here when the mode changed after
    // such a press. It uses the last recorded position.
    if (liftPending_) {
      liftPending_ = false;
      Keep(frame, Action::Up, last_);
      return;
    }
    if (state.touchCount == 0) {
      return;
    }
    const engine::Touch& touch = state.touches[0];
    if (touch.phase == engine::TouchPhase::Began && !held_) {
      Keep(frame, Action::Down, touch.position);
    } else if ((touch.phase == engine::TouchPhase::Ended ||
                touch.phase == engine::TouchPhase::Canceled) &&
               held_) {
      Keep(frame, Action::Up, touch.position);
    } else if (touch.phase == engine::TouchPhase::Moved && held_ && touch.position != last_) {
      Keep(frame, Action::Move, touch.position);
    }
    return;
  }
  if (state.mouseDown[0] && !held_) {
    Keep(frame, Action::Down, state.mousePosition);
    // A button that went down but is no longer held was released within the same frame. Pressed
    // and released in frame 10, it gives a Down at 10 and an Up at 11.
    liftPending_ = !state.mouseHeld[0];
  } else if (liftPending_ || (state.mouseUp[0] && held_)) {
    liftPending_ = false;
    Keep(frame, Action::Up, state.mousePosition);
  } else if (held_ && state.mouseHeld[0] && state.mousePosition != last_) {
    Keep(frame, Action::Move, state.mousePosition);
  }
}

std::string InputRecorder::Script(const RecordingHeader& header) const {
  std::string text = header.Format();
  for (const Event& event : events_) {
    // A press in frame 30 at (375, 400.5) becomes "30 down 375 400.5".
    const char* action = event.action == Action::Down   ? "down"
                         : event.action == Action::Move ? "move"
                                                        : "up";
    text += std::to_string(event.frame) + " " + action + " " + FloatText(event.x) + " " +
            FloatText(event.y) + "\n";
  }
  return text;
}

std::string CheckRecordingTarget(const std::string& path) {
  std::filesystem::path file(path);
  std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    return "--record " + path + ": the folder " + folder.string() + " does not exist";
  }
  if (std::filesystem::is_directory(std::filesystem::symlink_status(file, error))) {
    return "--record " + path + ": is a folder";
  }
  // The recording is written at the end as a fresh file renamed over the name, so the folder
  // must take new files; whatever the name holds now is replaced, never written through.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    return "--record " + path + ": cannot be written: the folder " + folder.string() +
           " does not take new files (" + std::strerror(errno) + ")";
  }
  return "";
}

std::string WriteRecording(const std::string& path, const std::string& script) {
  if (std::string error = engine::storage_detail::WriteFileAtomically(path, script);
      !error.empty()) {
    return "--record " + path + ": the recording could not be written: " + error;
  }
  return "";
}

}  // namespace bot
