#pragma once

#include <memory>
#include <vector>

#include "engine/scene/object.h"

// What a header needs to declare a reflected type and its fields. The type's registration file
// builds the description with engine/scene/reflection.h; code that reads descriptions (the
// content loader, cloning) uses engine/scene/type_info.h.

namespace engine {

class TypeInfo;

// Typed records stored by value inside a component or asset (a reflected field kind).
using RecordList = std::vector<std::unique_ptr<Record>>;

}  // namespace engine

// Declares the reflection of the class it stands in; LT_REFLECT defines it in the type's .cpp.
#define LT_REFLECT_DECLARE() const ::engine::TypeInfo& GetTypeInfo() const override;
