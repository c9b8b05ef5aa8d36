#include "game/geometry/hole_mesh.h"

#include <cmath>
#include <cstddef>

#include "game/geometry/point_in_area.h"

namespace {

// Left of the direction from `from` towards `to`, seen from above: cross(normalize(from - to),
// up). Zero when the points coincide (within the normalising threshold).
engine::Vec3 EdgeSide(engine::Vec3 from, engine::Vec3 to) {
  return engine::Cross((from - to).Normalized(), engine::Vec3::Up());
}

bool Finite(engine::Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

std::vector<engine::Vec3> HoleMesh::Flatten(const std::vector<engine::Vec3>& loop) {
  std::vector<engine::Vec3> outline;
  outline.reserve(loop.size());
  for (const engine::Vec3& p : loop) {
    outline.push_back({p.x, kHeight, p.z});
  }
  return outline;
}

std::vector<int> HoleMesh::Triangles(int n) {
  std::vector<int> triangles;
  if (n < 2) {
    return triangles;
  }
  triangles.reserve(static_cast<size_t>(n > 3 ? n - 2 : 1) * 3);
  const int half = n / 2;
  const bool even = n % 2 == 0;
  triangles.insert(triangles.end(), {0, 1, n - 1});
  // Step i takes one triangle from the front (i, i+1) and one from the back (n-i, n-i-1); an
  // even outline meets in the middle after the front one of its last step.
  for (int i = 1; i < half; ++i) {
    triangles.insert(triangles.end(), {i, i + 1, n - i});
    if (even && i + 1 == half) {
      break;
    }
    triangles.insert(triangles.end(), {n - i, i + 1, n - i - 1});
  }
  return triangles;
}

float HoleMesh::OrientationSign(const std::vector<engine::Vec3>& outline) {
  const engine::Vec3 probe = outline.at(0) + EdgeSide(outline.at(0), outline.at(1)) * 0.1f;
  return PointInArea::IsInside(outline, probe, engine::Vec3::Up()) ? -1.0f : 1.0f;
}

std::vector<engine::Vec3> HoleMesh::Normals(const std::vector<engine::Vec3>& outline, float sign) {
  const size_t n = outline.size();
  std::vector<engine::Vec3> normals;
  normals.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const size_t j = i + 1 < n ? i + 1 : 0;
    normals.push_back(EdgeSide(outline[i], outline[j]) * sign);
  }
  return normals;
}

bool HoleMesh::IsFinite(const std::vector<engine::Vec3>& outline) {
  for (const engine::Vec3& p : outline) {
    if (!Finite(p)) {
      return false;
    }
  }
  // The sign only flips the normals, so +1 tells whether they are finite.
  for (const engine::Vec3& normal : Normals(outline, 1.0f)) {
    if (!Finite(normal)) {
      return false;
    }
  }
  return Finite(Centre(outline));
}

engine::Vec3 HoleMesh::Centre(const std::vector<engine::Vec3>& outline) {
  if (outline.empty()) {
    return {0, kHeight, 0};
  }
  float sumX = 0;
  float sumZ = 0;
  for (const engine::Vec3& p : outline) {
    sumX += p.x;
    sumZ += p.z;
  }
  const auto count = static_cast<float>(outline.size());
  return {sumX / count, kHeight, sumZ / count};
}
