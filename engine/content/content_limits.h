#pragma once

#include <cstddef>

namespace engine {

// Bounds on what one content file may build, so that a damaged or hostile file is refused with
// a message instead of taking minutes and gigabytes to load. The shipped content stays far
// below each (its largest file builds about 60 objects; no object has more than 5 components or 30
// children).
// File size and JSON nesting are bounded in json_text.h.

// Objects one scene or template file may build, the copies made for its instances included.
inline constexpr size_t kMaxObjectsPerFile = 10000;
// Objects one template (a prefab, a resource) may build, the copies made for its own instances
// included: every instance of it, and every enemy the pool copies from it, builds that many.
inline constexpr size_t kMaxObjectsPerTemplate = 5000;
// Children listed under one object.
inline constexpr size_t kMaxChildrenPerObject = 4096;
// Components on one object.
inline constexpr size_t kMaxComponentsPerObject = 64;
// Records in one record list (an EntityComponent's "components").
inline constexpr size_t kMaxRecordsPerList = 64;
// Prefabs instancing prefabs: the deepest chain of "instance" entries being read at once.
inline constexpr int kMaxInstanceDepth = 16;

}  // namespace engine
