/*
 * Checks the built-in meshes and the basic rules of the mesh type. A table lists shapes with their
 * triangle count and half sizes, and one parameterised test builds each through its maker
 * function, then checks normals, winding and bounds. Plain tests cover the lookup by name, the
 * sharing of one mesh between callers, and how a mesh's validity, version and bounds follow its
 * data.
 */
#include "engine/render/primitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

namespace engine {
namespace {

struct PrimitiveCase {
  // Serves both to find the mesh and to name the test case, so it must be unique and made of
  // letters, digits and underscores.
  const char* name;
  size_t triangles;
  // Half sizes: the plane's 5 means that it spans 10 units.
  Vec3 extents;
  // Rows that leave this out look their name up as a primitive; the figure rows pass Figure
  // instead.
  std::shared_ptr<Mesh> (*make)(const char* name) = [](const char* name) {
    return PrimitiveMesh(name);
  };
};

// The built-in figure's pieces, by the names of the cases below.
std::shared_ptr<Mesh> Figure(const char* name) {
  // A string_view compares the text, where == on two char pointers would compare addresses. A name
  // that matches none of the first three gives the eye.
  const std::string_view n = name;
  return FigureMesh(n == "figure_body"   ? FigurePiece::Body
                    : n == "figure_head" ? FigurePiece::Head
                    : n == "figure_hand" ? FigurePiece::Hand
                                         : FigurePiece::Eye);
}

class Primitives : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(Primitives, HaveUnitNormalsOutwardWindingAndExpectedSize) {
  const PrimitiveCase& c = GetParam();
  std::shared_ptr<Mesh> mesh = c.make(c.name);
  ASSERT_NE(mesh, nullptr);
  // Has to come before the loop below, which uses the indices without checking them against the
  // vertex count.
  ASSERT_TRUE(mesh->IsValid());
  EXPECT_EQ(mesh->triangles().size() / 3, c.triangles);
  ASSERT_EQ(mesh->normals().size(), mesh->vertices().size());
  for (const Vec3& n : mesh->normals()) {
    EXPECT_NEAR(n.Length(), 1, 1e-5f);
  }
  const auto& v = mesh->vertices();
  const auto& t = mesh->triangles();
  for (size_t i = 0; i < t.size(); i += 3) {
    Vec3 a = v[t[i]], b = v[t[i + 1]], d = v[t[i + 2]];
    Vec3 face = Cross(b - a, d - a);
    // The cross product's length is twice the triangle's area, so zero means collapsed corners, as
    // when a ring at a pole is built from quads.
    ASSERT_GT(face.Length(), 0) << c.name << " triangle " << i / 3 << " is degenerate";
    // Counter-clockwise around the outward normal: the face normal agrees with the vertex
    // normals (the back end culls on that).
    Vec3 averaged = mesh->normals()[t[i]] + mesh->normals()[t[i + 1]] + mesh->normals()[t[i + 2]];
    EXPECT_GT(Dot(face, averaged), 0) << c.name << " triangle " << i / 3;
  }
  const Bounds& bounds = mesh->bounds();
  EXPECT_NEAR(bounds.extents.x, c.extents.x, 1e-5f);
  EXPECT_NEAR(bounds.extents.y, c.extents.y, 1e-5f);
  EXPECT_NEAR(bounds.extents.z, c.extents.z, 1e-5f);
  EXPECT_NEAR(bounds.center.Length(), 0, 1e-5f);
}

// The counts follow from the rings. The sphere has 10 middle rings of 20 quads, 400 triangles,
// plus 20 at each pole: 440. A capsule cap has 4 * 40 + 20 = 180, so two caps and the 40 of the
// side band make 400.
INSTANTIATE_TEST_SUITE_P(
    BuiltIn, Primitives,
    ::testing::Values(PrimitiveCase{"cube", 12, {0.5f, 0.5f, 0.5f}},
                      PrimitiveCase{"plane", 200, {5, 0, 5}},
                      PrimitiveCase{"quad", 2, {0.5f, 0, 0.5f}},
                      // 12 rings of 20 segments, poles as single triangles
                      PrimitiveCase{"sphere", 440, {0.5f, 0.5f, 0.5f}},
                      // two 5-ring caps plus the side band
                      PrimitiveCase{"capsule", 400, {0.5f, 1, 0.5f}},
                      // side band plus two 20-triangle caps
                      PrimitiveCase{"cylinder", 80, {0.5f, 1, 0.5f}},
                      // an icosahedron split once
                      PrimitiveCase{"boulder", 80, {0.5f, 0.5f, 0.5f}},
                      // 12 sides, 3 rings a cap
                      PrimitiveCase{"figure_body", 144, {0.5f, 1, 0.5f}, Figure},
                      // 12 sides, 6 rings
                      PrimitiveCase{"figure_head", 120, {0.5f, 0.5f, 0.5f}, Figure},
                      // 8 sides, 4 rings
                      PrimitiveCase{"figure_hand", 48, {0.5f, 0.5f, 0.5f}, Figure},
                      // 8 sides, a point at each pole
                      PrimitiveCase{"figure_eye", 16, {0.5f, 0.5f, 0.5f}, Figure}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrimitiveMeshes, AreSharedAndUnknownNamesGiveNone) {
  EXPECT_EQ(PrimitiveMesh("cube"), PrimitiveMesh("cube"));
  EXPECT_EQ(PrimitiveMesh("Cube"), nullptr);
  EXPECT_EQ(PrimitiveMesh(""), nullptr);
  EXPECT_FALSE(IsPrimitiveName("torus"));
  EXPECT_TRUE(IsPrimitiveName("capsule"));
}

TEST(FigureMeshes, AreSharedAndApartFromThePrimitivesContentNames) {
  EXPECT_EQ(FigureMesh(FigurePiece::Head), FigureMesh(FigurePiece::Head));
  EXPECT_NE(FigureMesh(FigurePiece::Head), PrimitiveMesh("sphere"));
  EXPECT_NE(FigureMesh(FigurePiece::Body), PrimitiveMesh("capsule"));
  // Content that names a figure piece gets no mesh: it draws the primitives only.
  for (const char* name : {"Body", "body", "figure_body", "Head", "Hand", "Eye"}) {
    EXPECT_FALSE(IsPrimitiveName(name)) << name;
    EXPECT_EQ(PrimitiveMesh(name), nullptr) << name;
  }
}

TEST(MeshChecks, BoundsAndValidityFollowTheData) {
  Mesh mesh;
  mesh.RecalculateBounds();
  EXPECT_EQ(mesh.bounds().extents, Vec3{});
  uint32_t before = mesh.version();
  mesh.SetVertices({{-1, 0, 2}, {3, 1, 2}, {1, -1, 4}});
  EXPECT_NE(mesh.version(), before);
  mesh.SetTriangles({0, 1, 2});
  mesh.RecalculateBounds();
  // x runs from -1 to 3, which gives centre 1 and half size 2; y runs from -1 to 1 and z from 2 to
  // 4.
  EXPECT_EQ(mesh.bounds().center, (Vec3{1, 0, 3}));
  EXPECT_EQ(mesh.bounds().extents, (Vec3{2, 1, 1}));
  EXPECT_TRUE(mesh.IsValid());
  mesh.SetTriangles({0, 1, 3});
  EXPECT_FALSE(mesh.IsValid()) << "index past the vertices";
  mesh.SetTriangles({0, 1});
  EXPECT_FALSE(mesh.IsValid()) << "not a multiple of three";
  // Good indices are restored first, so that only the number of normals can make the mesh invalid.
  mesh.SetTriangles({0, 1, 2});
  mesh.SetNormals({Vec3::Up()});
  EXPECT_FALSE(mesh.IsValid()) << "one normal for three vertices";
  Mesh copy = mesh;
  EXPECT_NE(copy.id(), mesh.id());
  EXPECT_EQ(copy.vertices(), mesh.vertices());
}

}  // namespace
}  // namespace engine
