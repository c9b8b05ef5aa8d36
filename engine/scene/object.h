#pragma once

#include <string>

namespace engine {

class TypeInfo;

// Base of everything the content describes by type and fields: components on scene objects,
// plain records stored by value inside them, and assets.
class Object {
 public:
  virtual ~Object() = default;
  virtual const TypeInfo& GetTypeInfo() const = 0;
};

// A plain data record held by value (with its concrete type) in a component's record list.
class Record : public Object {};

// Shared authored data loaded once from content/ and referenced by path (materials, settings,
// animation controllers). Owned by the runtime's asset store; never cloned.
class Asset : public Object {
 public:
  std::string assetPath;  // content-relative path without extension, e.g. "materials/enemy"

  // What no single field can say about the asset (a name from a fixed list, names that must
  // differ): empty when it is usable, else "JSON path: what was expected, what was found". The
  // content store asks once the file is read and refuses the file on a problem.
  virtual std::string Validate() const { return {}; }
};

}  // namespace engine
