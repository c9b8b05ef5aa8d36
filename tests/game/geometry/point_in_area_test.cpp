#include "game/geometry/point_in_area.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Vec3;

constexpr Vec3 kUp{0, 1, 0};

std::vector<Vec3> Reversed(std::vector<Vec3> points) {
  return {points.rbegin(), points.rend()};
}

// The unit square at hole height, counter-clockwise seen from above.
const std::vector<Vec3> kSquare{{0, 0.01f, 0}, {1, 0.01f, 0}, {1, 0.01f, 1}, {0, 0.01f, 1}};

TEST(PointInArea, UnitSquareCountsItsLowSidesAndNotItsHighSides) {
  struct Case {
    float x, z;
    bool inside;
    const char* what;
  };
  const Case cases[] = {
      {0.5f, 0.5f, true, "centre"},      {0, 0.5f, true, "low-x side"},
      {1, 0.5f, false, "high-x side"},   {0.5f, 0, true, "low-z side"},
      {0.5f, 1, false, "high-z side"},   {0, 0, true, "low corner"},
      {1, 1, false, "high corner"},      {-0.01f, 0.5f, false, "left of it"},
      {0.5f, 1.01f, false, "beyond it"}, {0.999f, 0.999f, true, "just inside the high corner"},
  };
  std::vector<Vec3> closed = kSquare;
  closed.push_back(kSquare[0]);  // a zero-length closing edge adds no crossing
  const struct {
    const char* name;
    std::vector<Vec3> points;
  } windings[] = {
      {"counter-clockwise", kSquare},
      {"clockwise", Reversed(kSquare)},
      {"closed on its first point", closed},
      {"closed, clockwise", Reversed(closed)},
  };
  for (const auto& winding : windings) {
    for (float y : {-5.0f, 0.01f, 7.0f}) {
      for (const Case& c : cases) {
        EXPECT_EQ(PointInArea::IsInside(winding.points, {c.x, y, c.z}, kUp), c.inside)
            << winding.name << ", " << c.what << " at y " << y;
      }
    }
  }
}

TEST(PointInArea, FigureEightCountsBothLobes) {
  // The outline crosses itself at (1, 1): the left lobe winds one way, the right the other.
  const std::vector<Vec3> eight{{0, 0, 0}, {2, 0, 2}, {2, 0, 0}, {0, 0, 2}};
  EXPECT_TRUE(PointInArea::IsInside(eight, {0.5f, 0, 1}, kUp));
  EXPECT_TRUE(PointInArea::IsInside(eight, {1.5f, 0, 1}, kUp));
  EXPECT_FALSE(PointInArea::IsInside(eight, {1, 0, 0.5f}, kUp));
  EXPECT_FALSE(PointInArea::IsInside(eight, {1, 0, 1.5f}, kUp));
}

TEST(PointInArea, RegionWoundTwiceIsInside) {
  std::vector<Vec3> twice = kSquare;
  twice.insert(twice.end(), kSquare.begin(), kSquare.end());
  EXPECT_TRUE(PointInArea::IsInside(twice, {0.5f, 0, 0.5f}, kUp));
  EXPECT_FALSE(PointInArea::IsInside(twice, {1.5f, 0, 0.5f}, kUp));
}

TEST(PointInArea, DegenerateOutlinesHaveNoInside) {
  EXPECT_FALSE(PointInArea::IsInside({}, {0, 0, 0}, kUp));
  EXPECT_FALSE(PointInArea::IsInside({{0, 0, 0}}, {0, 0, 0}, kUp));
  // Out along a line and back: every crossing is undone.
  EXPECT_FALSE(PointInArea::IsInside({{0, 0, -1}, {0, 0, 1}}, {-0.5f, 0, 0}, kUp));
}

TEST(PointInArea, TestsAlongOtherNormalsInTheirOwnPlane) {
  // A square of side 2 around the origin in the plane across each normal; the target is moved
  // along the normal, which must not matter.
  const struct {
    Vec3 normal, u, v;
  } planes[] = {
      {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 2, 0}, {1, 0, 0}, {0, 0, 1}},  // not unit length
      {{1, 1, 0}, {0, 0, 1}, {0.70710678f, -0.70710678f, 0}},
  };
  for (const auto& p : planes) {
    const std::vector<Vec3> square{-p.u - p.v, p.u - p.v, p.u + p.v, p.v - p.u};
    const Vec3 along = p.normal * 3.0f;
    EXPECT_TRUE(PointInArea::IsInside(square, p.u * 0.5f + along, p.normal))
        << p.normal.x << "," << p.normal.y << "," << p.normal.z;
    EXPECT_FALSE(PointInArea::IsInside(square, p.u * 1.5f + along, p.normal))
        << p.normal.x << "," << p.normal.y << "," << p.normal.z;
    EXPECT_FALSE(PointInArea::IsInside(square, p.v * -1.5f - along, p.normal))
        << p.normal.x << "," << p.normal.y << "," << p.normal.z;
  }
}

}  // namespace
