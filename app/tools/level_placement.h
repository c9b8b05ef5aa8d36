#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace app::tools {

// Plays the start-up of level `level` from `contentRoot` exactly as the game does: a headless
// session with the game's services and no feedback loads "MainScene" with the save at that
// level and runs the start-up frames, in which the level is placed and every module binds its
// data (a level number past the authored ones places a random template, as in the game).
// Returns every content problem on the way as the game words it ("FILE: PATH: what"), the ones
// a module logged and the one that stopped the start-up, each once, in the order they came; an
// empty list when the level starts cleanly. No engine::Runtime may exist during the call (the
// session makes its own), so a running game checks new content in a process of its own or
// between sessions.
std::vector<std::string> PlaceLevelAsTheGameDoes(const std::filesystem::path& contentRoot,
                                                 int32_t level);

}  // namespace app::tools
