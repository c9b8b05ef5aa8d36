#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/reflection.h"

namespace engine::content_detail {

// How messages name a category of types: "a component type", "a record type", "an asset type".
const char* CategoryName(TypeCategory category);

// How a reference of a field of `kind` is written, for messages:
// {"ref": "A/B"} or {"prefab": "path"}, with "component" for component references.
const char* RefForm(FieldKind kind);

// The candidate closest to `name` that a typo could have made of it (a few letters added, left
// out, changed or swapped, case aside), or empty when none is that close.
std::string NearestName(std::string_view name, const std::vector<std::string>& candidates);

// " (did you mean \"level\"?)" for a near miss, else empty: the tail of an "unknown" message.
std::string DidYouMean(std::string_view name, const std::vector<std::string>& candidates);

}  // namespace engine::content_detail
