#pragma once

#include <string>

namespace engine {
class RenderWorld;
class Runtime;
}  // namespace engine

namespace app {

// Whether LOOPTRAP_TEXT_PROBE is set: a window run's --screenshot then also writes the files
// below, for the contrast test to measure every text on screen from its pixels.
bool TextProbeWanted();

// Beside the screenshot `png` (already written from the frame just drawn): `png`.texts.json, one
// entry per text shown (its object path, its rectangle in the screenshot's pixels from the top
// left, its font size in canvas units, which is pixels on a screen 750 wide, and in pixels
// here), and `png`.textless.png, the same frame drawn again with every text left out, which is
// what each text stands on. The game is not stepped. An empty string when both were written,
// else what failed.
std::string WriteTextProbe(engine::Runtime& runtime, engine::RenderWorld& renderer,
                           const std::string& png);

}  // namespace app
