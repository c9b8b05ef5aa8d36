#include "engine/render/primitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct Builder {
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<int> triangles;

  int Add(Vec3 position, Vec3 normal) {
    vertices.push_back(position);
    normals.push_back(normal);
    return static_cast<int>(vertices.size()) - 1;
  }
  // Two triangles a-b-c, a-c-d of a quad wound counter-clockwise around its normal.
  void Quad(int a, int b, int c, int d) { triangles.insert(triangles.end(), {a, b, c, a, c, d}); }
  std::shared_ptr<Mesh> Finish() {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateBounds();
    return mesh;
  }
};

std::shared_ptr<Mesh> BuildCube() {
  Builder b;
  // Each face: its normal n and two in-plane axes u, v with Cross(u, v) = n.
  const std::array<std::array<Vec3, 3>, 6> faces = {{
      {Vec3{1, 0, 0}, Vec3{0, 0, -1}, Vec3{0, 1, 0}},
      {Vec3{-1, 0, 0}, Vec3{0, 0, 1}, Vec3{0, 1, 0}},
      {Vec3{0, 1, 0}, Vec3{0, 0, -1}, Vec3{-1, 0, 0}},
      {Vec3{0, -1, 0}, Vec3{0, 0, 1}, Vec3{-1, 0, 0}},
      {Vec3{0, 0, 1}, Vec3{1, 0, 0}, Vec3{0, 1, 0}},
      {Vec3{0, 0, -1}, Vec3{-1, 0, 0}, Vec3{0, 1, 0}},
  }};
  for (const auto& [n, u, v] : faces) {
    Vec3 c = n * 0.5f;
    int a = b.Add(c - u * 0.5f - v * 0.5f, n);
    int b1 = b.Add(c + u * 0.5f - v * 0.5f, n);
    int c1 = b.Add(c + u * 0.5f + v * 0.5f, n);
    int d = b.Add(c - u * 0.5f + v * 0.5f, n);
    b.Quad(a, b1, c1, d);
  }
  return b.Finish();
}

// A grid on x-z facing +y, `size` wide with `cells` cells per side.
std::shared_ptr<Mesh> BuildGrid(float size, int cells) {
  Builder b;
  const Vec3 up = Vec3::Up();
  for (int row = 0; row <= cells; ++row) {
    for (int col = 0; col <= cells; ++col) {
      float x = -size * 0.5f + size * static_cast<float>(col) / static_cast<float>(cells);
      float z = -size * 0.5f + size * static_cast<float>(row) / static_cast<float>(cells);
      b.Add({x, 0, z}, up);
    }
  }
  for (int row = 0; row < cells; ++row) {
    for (int col = 0; col < cells; ++col) {
      int a = row * (cells + 1) + col;
      int c = a + cells + 1;
      // Counter-clockwise seen from +y: +z then +x (Cross((0,0,1), (1,0,0)) = +y).
      b.Quad(a, c, c + 1, a + 1);
    }
  }
  return b.Finish();
}

// A surface of revolution around y from rings of (radius, height) profile points, bottom to
// top; each ring gets the normal given with it.
struct RingPoint {
  float radius, y;
  float normalRadial, normalY;
};

void Revolve(Builder& b, const std::vector<RingPoint>& profile, int segments) {
  int first = static_cast<int>(b.vertices.size());
  for (const RingPoint& p : profile) {
    for (int s = 0; s <= segments; ++s) {
      float angle = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      float cx = std::cos(angle), sz = std::sin(angle);
      Vec3 normal = Vec3{cx * p.normalRadial, p.normalY, sz * p.normalRadial}.Normalized();
      b.Add({cx * p.radius, p.y, sz * p.radius}, normal);
    }
  }
  const int stride = segments + 1;
  for (size_t ring = 0; ring + 1 < profile.size(); ++ring) {
    for (int s = 0; s < segments; ++s) {
      int a = first + static_cast<int>(ring) * stride + s;
      int c = a + stride;
      // Angle grows from +x toward +z; upward and toward growing angle gives an outward normal.
      int quad[4] = {a, c, c + 1, a + 1};
      // Degenerate triangles at the poles (zero radius) are skipped.
      bool bottomPole = profile[ring].radius == 0;
      bool topPole = profile[ring + 1].radius == 0;
      if (!bottomPole) {
        b.triangles.insert(b.triangles.end(), {quad[0], quad[1], quad[3]});
      }
      if (!topPole) {
        b.triangles.insert(b.triangles.end(), {quad[1], quad[2], quad[3]});
      }
    }
  }
}

std::vector<RingPoint> HemisphereRings(float radius, float centerY, int rings, bool top) {
  std::vector<RingPoint> out;
  for (int i = 0; i <= rings; ++i) {
    // Bottom: from the pole (-90 degrees) up to the equator; top: equator up to the pole.
    float t = static_cast<float>(i) / static_cast<float>(rings);
    float lat = top ? t * kPi * 0.5f : -kPi * 0.5f + t * kPi * 0.5f;
    float r = std::cos(lat), y = std::sin(lat);
    if ((top && i == rings) || (!top && i == 0)) {
      r = 0;
    }
    out.push_back({r * radius, centerY + y * radius, r, y});
  }
  return out;
}

// A sphere of radius 0.5: `rings` rings a hemisphere, `segments` around.
// A faceted boulder: an icosahedron split once (80 faces), each corner pushed in or out by a
// fixed amount so the facets catch the light at different angles, then fitted to 1 x 1 x 1.
// Every face has its own three vertices with the face's normal, so it shades flat.
std::shared_ptr<Mesh> BuildBoulder() {
  const float g = (1 + std::sqrt(5.0f)) / 2;
  std::vector<Vec3> points = {{-1, g, 0}, {1, g, 0}, {-1, -g, 0}, {1, -g, 0},
                              {0, -1, g}, {0, 1, g}, {0, -1, -g}, {0, 1, -g},
                              {g, 0, -1}, {g, 0, 1}, {-g, 0, -1}, {-g, 0, 1}};
  for (Vec3& p : points) {
    p = p.Normalized();
  }
  const std::array<std::array<int, 3>, 20> faces = {{
      {0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
      {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
      {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1},
  }};
  // Edge midpoints are shared by the two faces of the edge, so the pushed surface stays closed.
  std::map<std::pair<int, int>, int> midpoints;
  auto midpoint = [&](int a, int b) {
    const auto [it, added] =
        midpoints.try_emplace({std::min(a, b), std::max(a, b)}, static_cast<int>(points.size()));
    if (added) {
      points.push_back(((points[a] + points[b]) * 0.5f).Normalized());
    }
    return it->second;
  };
  std::vector<std::array<int, 3>> split;
  for (const auto& [a, b, c] : faces) {
    const int ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
    split.insert(split.end(), {{a, ab, ca}, {b, bc, ab}, {c, ca, bc}, {ab, bc, ca}});
  }
  for (size_t i = 0; i < points.size(); ++i) {
    // A fixed integer hash of the corner, the same on every machine.
    uint32_t h = static_cast<uint32_t>(i + 1) * 2654435761u;
    h ^= h >> 13;
    const float push = 0.8f + 0.35f * static_cast<float>(h % 1024) / 1023.0f;
    points[i] = points[i] * push;
    // A flat underside, so the stone sits on the ground.
    points[i].y = std::max(points[i].y, -0.6f);
  }
  Vec3 low = points[0], high = points[0];
  for (const Vec3& p : points) {
    low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
  }
  const Vec3 middle = (low + high) * 0.5f;
  for (Vec3& p : points) {
    p = {(p.x - middle.x) / (high.x - low.x), (p.y - middle.y) / (high.y - low.y),
         (p.z - middle.z) / (high.z - low.z)};
  }
  Builder b;
  for (auto [i, j, k] : split) {
    Vec3 n = Cross(points[j] - points[i], points[k] - points[i]).Normalized();
    if (Dot(n, points[i] + points[j] + points[k]) < 0) {
      std::swap(j, k);
      n = n * -1.0f;
    }
    const int first = b.Add(points[i], n);
    b.Add(points[j], n);
    b.Add(points[k], n);
    b.triangles.insert(b.triangles.end(), {first, first + 1, first + 2});
  }
  return b.Finish();
}

std::shared_ptr<Mesh> BuildSphere(int rings, int segments) {
  Builder b;
  std::vector<RingPoint> profile = HemisphereRings(0.5f, 0, rings, false);
  std::vector<RingPoint> upper = HemisphereRings(0.5f, 0, rings, true);
  profile.insert(profile.end(), upper.begin() + 1, upper.end());
  Revolve(b, profile, segments);
  return b.Finish();
}

// A capsule of radius 0.5 and height 2: `rings` rings a cap, `segments` around.
std::shared_ptr<Mesh> BuildCapsule(int rings, int segments) {
  Builder b;
  std::vector<RingPoint> profile = HemisphereRings(0.5f, -0.5f, rings, false);
  std::vector<RingPoint> upper = HemisphereRings(0.5f, 0.5f, rings, true);
  profile.insert(profile.end(), upper.begin(), upper.end());
  Revolve(b, profile, segments);
  return b.Finish();
}

std::shared_ptr<Mesh> BuildCylinder() {
  Builder b;
  const int segments = 20;
  Revolve(b, {{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}}, segments);
  for (int side = 0; side < 2; ++side) {
    float y = side == 0 ? -1.0f : 1.0f;
    Vec3 n{0, y, 0};
    int center = b.Add({0, y, 0}, n);
    int first = static_cast<int>(b.vertices.size());
    for (int s = 0; s < segments; ++s) {
      float angle = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      b.Add({std::cos(angle) * 0.5f, y, std::sin(angle) * 0.5f}, n);
    }
    for (int s = 0; s < segments; ++s) {
      int p = first + s;
      int q = first + (s + 1) % segments;
      // The angle runs from +x toward +z, which turns clockwise seen from +y.
      if (side == 1) {
        b.triangles.insert(b.triangles.end(), {center, q, p});
      } else {
        b.triangles.insert(b.triangles.end(), {center, p, q});
      }
    }
  }
  return b.Finish();
}

}  // namespace

std::shared_ptr<Mesh> FigureMesh(FigurePiece piece) {
  // Sides and rings for the size the pieces have on a phone's screen (a body is some 40 to 70
  // pixels wide): round to the eye at a seventh of the content spheres' triangles.
  static const std::shared_ptr<Mesh> body = BuildCapsule(3, 12);
  static const std::shared_ptr<Mesh> head = BuildSphere(3, 12);
  static const std::shared_ptr<Mesh> hand = BuildSphere(2, 8);
  static const std::shared_ptr<Mesh> eye = BuildSphere(1, 8);
  switch (piece) {
    case FigurePiece::Body:
      return body;
    case FigurePiece::Head:
      return head;
    case FigurePiece::Hand:
      return hand;
    case FigurePiece::Eye:
      return eye;
  }
  return nullptr;
}

bool IsPrimitiveName(std::string_view name) {
  return std::find(kPrimitiveNames.begin(), kPrimitiveNames.end(), name) != kPrimitiveNames.end();
}

std::shared_ptr<Mesh> PrimitiveMesh(std::string_view name) {
  static const std::shared_ptr<Mesh> cube = BuildCube();
  static const std::shared_ptr<Mesh> plane = BuildGrid(10, 10);
  static const std::shared_ptr<Mesh> quad = BuildGrid(1, 1);
  static const std::shared_ptr<Mesh> sphere = BuildSphere(6, 20);
  static const std::shared_ptr<Mesh> capsule = BuildCapsule(5, 20);
  static const std::shared_ptr<Mesh> cylinder = BuildCylinder();
  static const std::shared_ptr<Mesh> boulder = BuildBoulder();
  if (name == "cube")
    return cube;
  if (name == "plane")
    return plane;
  if (name == "quad")
    return quad;
  if (name == "sphere")
    return sphere;
  if (name == "capsule")
    return capsule;
  if (name == "cylinder")
    return cylinder;
  if (name == "boulder")
    return boulder;
  return nullptr;
}

}  // namespace engine
