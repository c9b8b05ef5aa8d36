#include "engine/navigation/walkable_geometry.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/reflection.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {

// The six faces of a box as corner indices in cyclic order; corner i has x from bit 0, y from
// bit 1 and z from bit 2.
constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                              {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};

Vec3 CornerOffset(int i, Vec3 half) {
  return {(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z};
}

Vec3 Abs(Vec3 v) {
  return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

}  // namespace

void WalkableGeometry::AddBox(const Transform& space, Vec3 center, Vec3 size) {
  Vec3 half = Abs(size) * 0.5f;
  Vec3 corners[8];
  for (int i = 0; i < 8; ++i) {
    corners[i] = space.TransformPoint(center + CornerOffset(i, half));
  }
  AddCorners(corners);
}

void WalkableGeometry::AddCorners(const Vec3 (&corners)[8]) {
  if (triangles.empty()) {
    boundsMin = boundsMax = corners[0];
  }
  const int base = static_cast<int>(vertices.size() / 3);
  Vec3 centre{};
  for (const Vec3& c : corners) {
    vertices.insert(vertices.end(), {c.x, c.y, c.z});
    boundsMin = {std::min(boundsMin.x, c.x), std::min(boundsMin.y, c.y),
                 std::min(boundsMin.z, c.z)};
    boundsMax = {std::max(boundsMax.x, c.x), std::max(boundsMax.y, c.y),
                 std::max(boundsMax.z, c.z)};
    centre += c * 0.125f;
  }
  for (const auto& face : kFaces) {
    Vec3 faceCentre =
        (corners[face[0]] + corners[face[1]] + corners[face[2]] + corners[face[3]]) * 0.25f;
    Vec3 outward = faceCentre - centre;
    for (int t = 0; t < 2; ++t) {
      int a = face[0], b = face[1 + t], c = face[2 + t];
      // Rotations and mirroring scales can flip a face; wind every triangle outward so that the
      // slope test sees tops as up-facing.
      Vec3 n = Cross(corners[b] - corners[a], corners[c] - corners[a]);
      if (Dot(n, outward) < 0) {
        std::swap(b, c);
      }
      triangles.insert(triangles.end(), {base + a, base + b, base + c});
    }
  }
}

ReflectedBoxReader::ReflectedBoxReader(std::string typeName) : typeName_(std::move(typeName)) {}

bool ReflectedBoxReader::ReadBox(const Component& component, Vec3& center, Vec3& size) const {
  // Asking the component first registers its type, should no module have done so yet.
  const TypeInfo& type = component.GetTypeInfo();
  const TypeInfo* wanted = TypeRegistry::Instance().Find(typeName_);
  if (wanted == nullptr || !type.IsA(*wanted)) {
    return false;
  }
  const FieldInfo* centerField = nullptr;
  const FieldInfo* sizeField = nullptr;
  const FieldInfo* triggerField = nullptr;
  type.ForEachField([&](const FieldInfo& f) {
    if (f.name == "center" && f.kind == FieldKind::Vec3) {
      centerField = &f;
    } else if (f.name == "size" && f.kind == FieldKind::Vec3) {
      sizeField = &f;
    } else if (f.name == "isTrigger" && f.kind == FieldKind::Bool) {
      triggerField = &f;
    }
  });
  if (sizeField == nullptr) {
    return false;
  }
  // The field accessors take a mutable object; reading through them changes nothing.
  auto& object = const_cast<Component&>(component);
  if (triggerField != nullptr && *static_cast<bool*>(triggerField->address(object))) {
    return false;
  }
  center = centerField != nullptr ? *static_cast<Vec3*>(centerField->address(object)) : Vec3{};
  size = *static_cast<Vec3*>(sizeField->address(object));
  return true;
}

}  // namespace engine
