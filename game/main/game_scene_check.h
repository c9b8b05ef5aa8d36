#pragma once

#include <string>

namespace engine {
class Scene;
}

// The scene-wide rule of the game's content, for ContentStore::SetSceneCheck: the game scene
// ("MainScene") holds exactly one GameMain, which builds the level's channel table and systems
// (without it the first animation callback finds no table); any other scene holds at most one.
// Throws engine::ContentError naming `file` and the JSON path of the offending object.
void CheckGameScene(const std::string& file, const engine::Scene& scene);
