#include "game/geometry/ground_orientation.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/game/geometry/exact_reference.h"

namespace {

using engine::Vec3;

Vec3 Ground(float x, float z) {
  return {x, 0.1f, z};
}

TEST(GroundOrientation, SidesOfAnAxisLineAndPointsOnIt) {
  const Vec3 from = Ground(0, 0);
  const Vec3 to = Ground(2, 0);
  EXPECT_EQ(GroundOrientation(from, to, Ground(1, 1)), 1);
  EXPECT_EQ(GroundOrientation(from, to, Ground(1, -1)), -1);
  EXPECT_EQ(GroundOrientation(from, to, Ground(7, 0)), 0);
  EXPECT_EQ(GroundOrientation(from, to, Ground(1, FLT_TRUE_MIN)), 1);  // the least float above
  EXPECT_EQ(GroundOrientation(from, to, {1, 50, 0}), 0) << "y takes no part";
  EXPECT_EQ(GroundOrientation(from, from, Ground(1, 1)), 0) << "no line at all";
}

// Triples of the kinds that defeat plain float or double arithmetic, each checked against the
// big-integer determinant.
std::vector<Vec3> Triples(uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> unit(-1, 1);
  std::uniform_int_distribution<int> kind(0, 5);
  std::uniform_int_distribution<int> magnitude(-40, 38);
  std::vector<Vec3> points;
  for (int n = 0; n < 60000; ++n) {
    const float scale = std::ldexp(1.0f, magnitude(random));
    const Vec3 from = Ground(unit(random) * scale, unit(random) * scale);
    const Vec3 to = Ground(from.x + unit(random) * scale, from.z + unit(random) * scale);
    Vec3 p;
    const int which = kind(random);
    switch (which) {
      case 0:  // anywhere
        p = Ground(unit(random) * scale, unit(random) * scale);
        break;
      case 1:    // exactly on the line: small integers times powers of two, every step exact
      case 2: {  // and a float's least step off it
        std::uniform_int_distribution<int> small(-1000, 1000);
        const float grid = std::ldexp(1.0f, magnitude(random) / 2);
        const float stepX = static_cast<float>(small(random)) * grid;
        const float stepZ = static_cast<float>(small(random)) * grid;
        const Vec3 start = Ground(static_cast<float>(small(random)) * grid * 64,
                                  static_cast<float>(small(random)) * grid * 64);
        const auto t = static_cast<float>(small(random) % 16);
        points.push_back(start);
        points.push_back(Ground(start.x + stepX, start.z + stepZ));
        p = Ground(start.x + stepX * t, start.z + stepZ * t);
        if (which == 2) {
          p.z = std::nextafter(p.z, unit(random) > 0 ? FLT_MAX : -FLT_MAX);
        }
        points.push_back(p);
        continue;
      }
      case 3:  // a tiny point beside a huge line, and the other way round
        p = Ground(unit(random) * FLT_MIN, unit(random) * 1e-30f);
        break;
      case 4:  // near the float range's end
        p = Ground(unit(random) * FLT_MAX, unit(random) * FLT_MAX);
        break;
      default:  // a play-size line far from the origin, the point just off it
        p = Ground(1e5f + unit(random) * 0.3f, -3e4f + unit(random) * 0.3f);
        points.push_back(Ground(1e5f, -3e4f));
        points.push_back(Ground(1e5f + unit(random) * 0.3f, -3e4f + unit(random) * 0.3f));
        points.push_back(p);
        continue;
    }
    points.push_back(from);
    points.push_back(to);
    points.push_back(p);
  }
  return points;
}

TEST(GroundOrientation, AgreesWithBigIntegerArithmeticEverywhere) {
  const std::vector<Vec3> points = Triples(19);
  int onTheLine = 0;
  for (std::size_t k = 0; k + 2 < points.size(); k += 3) {
    const int expected = exact_reference::Orientation(points[k], points[k + 1], points[k + 2]);
    onTheLine += expected == 0 ? 1 : 0;
    ASSERT_EQ(GroundOrientation(points[k], points[k + 1], points[k + 2]), expected)
        << std::hexfloat << "from (" << points[k].x << ", " << points[k].z << ") to ("
        << points[k + 1].x << ", " << points[k + 1].z << "), point (" << points[k + 2].x << ", "
        << points[k + 2].z << ")";
  }
  // The generator must reach the exact branch: points exactly on their lines come only from it.
  EXPECT_GT(onTheLine, 1000);
}

TEST(GroundOrientation, ProperCrossingNeedsBothEndsStrictlyApartBothWays) {
  const Vec3 a = Ground(0, 0);
  const Vec3 b = Ground(2, 0);
  EXPECT_TRUE(SegmentsCrossProperly(a, b, Ground(1, -1), Ground(1, 1)));
  EXPECT_FALSE(SegmentsCrossProperly(a, b, Ground(1, 0), Ground(1, 1))) << "an end on the line";
  EXPECT_FALSE(SegmentsCrossProperly(a, b, Ground(3, -1), Ground(3, 1))) << "beyond the end";
  EXPECT_FALSE(SegmentsCrossProperly(a, b, Ground(1, 0), Ground(3, 0))) << "collinear";
  EXPECT_FALSE(SegmentsCrossProperly(a, b, Ground(0, 1e-30f), Ground(2, 1e-30f))) << "parallel";
}

}  // namespace
