#pragma once

#include <string>

#include "game/generator/level_request.h"

// Writes a level prefab in the format of the authored ones (content/prefabs/levels): a walled
// field with gaps, stubs or a corridor, the player's start, enemy spawn points in clusters or
// spread, crates, barrels and rocks that shelter enemies or fall with them. Every object lies on
// a 0.1 unit grid and in sight of the start screen's camera, clear of walls, of the start and of
// one another; the spawn points keep out of an enemy's sight of the start. Integer arithmetic
// only, so the text is the same on every build and platform.
std::string GenerateLevelJson(const LevelRequest& request);

// The path the generated level's prefab goes by in the content store (prefabs/<path>.json): one
// name for every generated level, so the store keeps one such template at a time and a long run
// of levels does not pile them up.
inline constexpr const char* kGeneratedLevelPrefab = "levels/generated";
