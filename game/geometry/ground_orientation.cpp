#include "game/geometry/ground_orientation.h"

#include <cmath>
#include <cstddef>

using engine::Vec3;

namespace {

// The unit roundoff of double arithmetic, u = 2^-53.
constexpr double kUnitRoundoff = 0x1p-53;

// The filter's bound. Each of the four differences and the two products is rounded once in
// double (relative error at most u), so left' and right' are within 3u / (1 - 6u) of their own
// magnitude from the exact products; the subtraction rounds once more. Hence |det' - det| <=
// u |det'| / (1 - u) + 3u / (1 - 6u) * S, with S = |left'| + |right'| <= S' / (1 - u) for the
// rounded sum S'. The sign of det' is right whenever that is below |det'|, which holds as soon
// as |det'| > 3u S' / ((1 - 6u) (1 - 2u)), and 4u S' is more than that. Float inputs keep every
// nonzero difference at least 2^-149, every product at least 2^-298 and at most 2^258, far
// inside double's normal range: nothing underflows or overflows and the error model holds.
constexpr double kFilterBound = 4 * kUnitRoundoff;

// a + b = sum + error exactly, for any two doubles whose sum does not overflow.
void TwoSum(double a, double b, double& sum, double& error) {
  sum = a + b;
  const double bPart = sum - a;
  const double aPart = sum - bPart;
  error = (a - aPart) + (b - bPart);
}

int Sign(double value) {
  return (value > 0) - (value < 0);
}

// The exact sign of the sum of `count` doubles. They are gathered into an expansion: components
// that sum exactly to the total, ordered by magnitude and not overlapping in their bits, so that
// the largest nonzero component outweighs all the others together and carries the sign.
template <std::size_t count>
int SignOfExactSum(const double (&terms)[count]) {
  double expansion[count];
  std::size_t length = 0;
  for (const double term : terms) {
    double carry = term;
    for (std::size_t k = 0; k < length; ++k) {
      TwoSum(carry, expansion[k], carry, expansion[k]);
    }
    expansion[length++] = carry;
  }
  for (std::size_t k = length; k-- > 0;) {
    if (expansion[k] != 0) {
      return Sign(expansion[k]);
    }
  }
  return 0;
}

}  // namespace

int GroundOrientation(Vec3 from, Vec3 to, Vec3 p) {
  const double left = (static_cast<double>(to.x) - from.x) * (static_cast<double>(p.z) - from.z);
  const double right = (static_cast<double>(to.z) - from.z) * (static_cast<double>(p.x) - from.x);
  const double det = left - right;
  if (std::fabs(det) > kFilterBound * (std::fabs(left) + std::fabs(right))) {
    return Sign(det);
  }
  // Too close to the line for the filter: the determinant multiplied out into six products of
  // two floats, each exact in double (24-bit by 24-bit mantissas), summed exactly.
  const double terms[] = {
      static_cast<double>(to.x) * p.z,    -static_cast<double>(to.x) * from.z,
      -static_cast<double>(from.x) * p.z, -static_cast<double>(to.z) * p.x,
      static_cast<double>(to.z) * from.x, static_cast<double>(from.z) * p.x,
  };
  return SignOfExactSum(terms);
}

bool SegmentsCrossProperly(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  return GroundOrientation(a, b, c) * GroundOrientation(a, b, d) < 0 &&
         GroundOrientation(c, d, a) * GroundOrientation(c, d, b) < 0;
}
