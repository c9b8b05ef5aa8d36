#pragma once

#include <string_view>

namespace engine {

class Asset;

// Logs one error line about a field of an authored asset, naming its file, e.g.
//   assets/animation/humanoid_rig.json: bones[3].parent: no bone "Spine" listed before it
// Animation content is checked when it is first bound; a run stops on the logged problem
// (a live reload under --watch keeps the old level instead).
void ReportContentProblem(const Asset& asset, std::string_view field, std::string_view problem);

}  // namespace engine
