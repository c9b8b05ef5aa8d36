#pragma once

#include "engine/scene/reflection.h"

namespace engine::content_detail {

// How messages name a category of types: "a component type", "a record type", "an asset type".
const char* CategoryName(TypeCategory category);

// How a reference of a field of `kind` is written, for messages:
// {"ref": "A/B"} or {"prefab": "path"}, with "component" for component references.
const char* RefForm(FieldKind kind);

}  // namespace engine::content_detail
