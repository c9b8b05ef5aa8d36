#include "game/geometry/point_in_area.h"

#include <cstddef>

namespace {

// The rotation as a 3x3 matrix (rows). Built by Rodrigues' formula rather than through a
// quaternion so that axis-aligned normals give integer entries: for the up normal the rows are
// exactly (1,0,0), (0,0,1), (0,-1,0) and rotated coordinates are world ones, bit for bit.
struct Rotation {
  engine::Vec3 row[3];

  engine::Vec3 Apply(engine::Vec3 v) const {
    return {engine::Dot(row[0], v), engine::Dot(row[1], v), engine::Dot(row[2], v)};
  }
};

Rotation RotationOnto(engine::Vec3 normal, engine::Vec3 to) {
  using engine::Vec3;
  const Vec3 n = normal.Normalized();
  if (n == Vec3::Zero()) {
    return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  }
  const float c = engine::Dot(n, to);
  if (c <= -1.0f + 1e-7f) {
    // Opposite directions: half a turn about an axis across `n` (x, or y when n lies along x).
    Vec3 axis = engine::Cross(Vec3::Right(), n);
    if (axis.Length() < 1e-6f) {
      axis = engine::Cross(Vec3::Up(), n);
    }
    const Vec3 a = axis.Normalized();
    return {{{2 * a.x * a.x - 1, 2 * a.x * a.y, 2 * a.x * a.z},
             {2 * a.y * a.x, 2 * a.y * a.y - 1, 2 * a.y * a.z},
             {2 * a.z * a.x, 2 * a.z * a.y, 2 * a.z * a.z - 1}}};
  }
  // R = I + K + K^2 / (1 + c), with K the cross-product matrix of v = n x to.
  const Vec3 v = engine::Cross(n, to);
  const float k = 1.0f / (1.0f + c);
  const float xx = v.x * v.x, yy = v.y * v.y, zz = v.z * v.z;
  const float xy = v.x * v.y, xz = v.x * v.z, yz = v.y * v.z;
  return {{{1 - (yy + zz) * k, -v.z + xy * k, v.y + xz * k},
           {v.z + xy * k, 1 - (xx + zz) * k, -v.x + yz * k},
           {-v.y + xz * k, v.x + yz * k, 1 - (xx + yy) * k}}};
}

}  // namespace

bool PointInArea::IsInside(const std::vector<engine::Vec3>& points, engine::Vec3 target,
                           engine::Vec3 normal) {
  const size_t n = points.size();
  if (n == 0) {
    return false;
  }
  const Rotation r = RotationOnto(normal, {0, 0, -1});
  const engine::Vec3 t = r.Apply(target);
  // Each point is rotated when its edge is reached; the closing edge reuses the first one.
  const engine::Vec3 first = r.Apply(points[0]);
  engine::Vec3 a = first;
  int winding = 0;
  for (size_t i = 0; i < n; ++i) {
    const engine::Vec3 b = i + 1 < n ? r.Apply(points[i + 1]) : first;
    const bool upward = a.y <= t.y && t.y < b.y;
    const bool downward = !upward && b.y <= t.y && t.y < a.y;
    if (upward || downward) {
      // Where the edge crosses the target's height; only reached for non-level edges.
      const float crossX = a.x + (t.y - a.y) / (b.y - a.y) * (b.x - a.x);
      if (t.x < crossX) {
        winding += upward ? 1 : -1;
      }
    }
    a = b;
  }
  return winding != 0;
}
