#include "bot/recording.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "engine/core/std_compat.h"
#include "engine/input/input.h"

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
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && end == text.data() + text.size();
}

std::string_view Trim(std::string_view s) {
  size_t begin = s.find_first_not_of(" \t\r");
  if (begin == std::string_view::npos) {
    return {};
  }
  return s.substr(begin, s.find_last_not_of(" \t\r") - begin + 1);
}

// FNV-1a, 64 bits: enough to tell one version of a few content files from another.
void Mix(uint64_t& hash, std::string_view bytes) {
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
}

}  // namespace

std::string RecordingHeader::Format() const {
  std::string text = "# looptrap input recording: replay with looptrap --headless --input FILE\n";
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

RecordingHeader RecordingHeader::Parse(std::string_view text, const std::string& fileName) {
  RecordingHeader header;
  int lineNumber = 0;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = std::min(text.find('\n', pos), text.size());
    std::string_view line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    ++lineNumber;
    if (!line.starts_with('#')) {
      continue;
    }
    line = Trim(line.substr(1));
    size_t space = line.find(' ');
    std::string_view key = line.substr(0, space);
    std::string_view value = space == std::string_view::npos ? "" : Trim(line.substr(space));
    auto fail = [&](const char* expected) {
      throw engine::InputScriptError(fileName + ":" + std::to_string(lineNumber) + ": '# " +
                                     std::string(key) + "' expects " + expected + ", got '" +
                                     std::string(value) + "'");
    };
    // A header line is the key and one value (two for the screen); any other comment that
    // happens to begin with a key word is prose.
    size_t words = value.empty() ? 0 : 1 + std::count(value.begin(), value.end(), ' ');
    if (words != (key == "screen" ? 2u : 1u)) {
      continue;
    }
    int32_t number = 0;
    if (key == "seed") {
      if (!ReadInt(value, number)) {
        fail("a whole number");
      }
      header.seed = number;
    } else if (key == "level") {
      if (!ReadInt(value, number) || number < 1) {
        fail("a level number, 1 or more");
      }
      header.level = number;
    } else if (key == "frames") {
      int64_t frames = 0;
      if (!ReadInt(value, frames) || frames < 0) {
        fail("a number of frames, 0 or more");
      }
      header.frames = frames;
    } else if (key == "screen") {
      size_t gap = value.find(' ');
      int32_t w = 0, h = 0;
      if (gap == std::string_view::npos || !ReadInt(value.substr(0, gap), w) ||
          !ReadInt(Trim(value.substr(gap)), h) || w < 1 || h < 1) {
        fail("the width and height in pixels");
      }
      header.screenWidth = w;
      header.screenHeight = h;
    } else if (key == "content") {
      if (value.empty()) {
        fail("a content digest");
      }
      header.content = value;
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
    std::ifstream in(contentRoot / file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    Mix(hash, file.generic_string());
    Mix(hash, std::string_view("\0", 1));
    Mix(hash, bytes.str());
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

InputRecorder::InputRecorder(std::unique_ptr<engine::InputSource> inner)
    : inner_(std::move(inner)) {}

void InputRecorder::Keep(int64_t frame, Action action, engine::Vec3 at) {
  events_.push_back({frame, action, at.x, at.y});
  held_ = action != Action::Up;
  last_ = at;
}

void InputRecorder::Sample(engine::InputState& state, int64_t frame) {
  if (inner_ != nullptr) {
    inner_->Sample(state, frame);
  }
  if (!engine::Input::mouseMode()) {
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
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) {
    return "--record " + path + ": cannot be written";
  }
  return "";
}

std::string WriteRecording(const std::string& path, const std::string& script) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << script;
  out.flush();
  if (!out) {
    return "--record " + path + ": the recording could not be written";
  }
  return "";
}

}  // namespace bot
