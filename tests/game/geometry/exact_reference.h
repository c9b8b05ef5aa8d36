#pragma once

// A slow, plainly exact reference for the loop test, built on arithmetic of its own: every finite
// float is an integer multiple of 2^-149, so its coordinates become big integers and the
// orientation determinant is formed from exact differences and exact products. Nothing here
// shares code or error analysis with the game's adaptive predicate.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/vec.h"

namespace exact_reference {

// A signed integer of any size: magnitude in 32-bit limbs, least significant first, no leading
// zero limbs (zero has none).
struct BigInt {
  bool negative = false;
  std::vector<uint32_t> limbs;

  // f * 2^149, exactly, for a finite float.
  static BigInt ScaledFloat(float f) {
    const auto bits = std::bit_cast<uint32_t>(f);
    const uint32_t exponent = (bits >> 23) & 0xff;
    const uint32_t mantissa = bits & 0x7fffff;
    // Normal: (2^23 + m) * 2^(e - 150) = (2^23 + m) * 2^(e - 1) * 2^-149; subnormal: m * 2^-149.
    const uint64_t significand = exponent == 0 ? mantissa : (mantissa | 0x800000u);
    const unsigned shift = exponent == 0 ? 0 : exponent - 1;
    BigInt r;
    r.negative = (bits >> 31) != 0;
    r.limbs.assign(shift / 32 + 3, 0);
    const unsigned word = shift / 32;
    const unsigned bit = shift % 32;
    const uint64_t low = significand << bit;  // at most 24 + 31 bits
    r.limbs[word] = static_cast<uint32_t>(low);
    r.limbs[word + 1] = static_cast<uint32_t>(low >> 32);
    r.Trim();
    return r;
  }

  int Sign() const { return limbs.empty() ? 0 : (negative ? -1 : 1); }

  void Trim() {
    while (!limbs.empty() && limbs.back() == 0) {
      limbs.pop_back();
    }
    if (limbs.empty()) {
      negative = false;
    }
  }

  static int CompareMagnitude(const BigInt& a, const BigInt& b) {
    if (a.limbs.size() != b.limbs.size()) {
      return a.limbs.size() < b.limbs.size() ? -1 : 1;
    }
    for (std::size_t k = a.limbs.size(); k-- > 0;) {
      if (a.limbs[k] != b.limbs[k]) {
        return a.limbs[k] < b.limbs[k] ? -1 : 1;
      }
    }
    return 0;
  }

  // |a| + |b| or |a| - |b| with |a| >= |b|.
  static std::vector<uint32_t> AddMagnitudes(const BigInt& a, const BigInt& b) {
    std::vector<uint32_t> r(std::max(a.limbs.size(), b.limbs.size()) + 1, 0);
    uint64_t carry = 0;
    for (std::size_t k = 0; k + 1 < r.size(); ++k) {
      carry += static_cast<uint64_t>(k < a.limbs.size() ? a.limbs[k] : 0) +
               (k < b.limbs.size() ? b.limbs[k] : 0);
      r[k] = static_cast<uint32_t>(carry);
      carry >>= 32;
    }
    r.back() = static_cast<uint32_t>(carry);
    return r;
  }
  static std::vector<uint32_t> SubtractMagnitudes(const BigInt& a, const BigInt& b) {
    std::vector<uint32_t> r(a.limbs.size(), 0);
    int64_t borrow = 0;
    for (std::size_t k = 0; k < r.size(); ++k) {
      int64_t v = static_cast<int64_t>(a.limbs[k]) - (k < b.limbs.size() ? b.limbs[k] : 0) - borrow;
      borrow = v < 0 ? 1 : 0;
      r[k] = static_cast<uint32_t>(v + (borrow << 32));
    }
    return r;
  }

  friend BigInt operator-(BigInt a) {
    a.negative = !a.negative;
    a.Trim();
    return a;
  }
  friend BigInt operator+(const BigInt& a, const BigInt& b) {
    BigInt r;
    if (a.negative == b.negative) {
      r.negative = a.negative;
      r.limbs = AddMagnitudes(a, b);
    } else if (CompareMagnitude(a, b) >= 0) {
      r.negative = a.negative;
      r.limbs = SubtractMagnitudes(a, b);
    } else {
      r.negative = b.negative;
      r.limbs = SubtractMagnitudes(b, a);
    }
    r.Trim();
    return r;
  }
  friend BigInt operator-(const BigInt& a, const BigInt& b) { return a + (-b); }
  friend BigInt operator*(const BigInt& a, const BigInt& b) {
    BigInt r;
    r.negative = a.negative != b.negative;
    r.limbs.assign(a.limbs.size() + b.limbs.size() + 1, 0);
    for (std::size_t i = 0; i < a.limbs.size(); ++i) {
      uint64_t carry = 0;
      for (std::size_t j = 0; j < b.limbs.size(); ++j) {
        carry += static_cast<uint64_t>(a.limbs[i]) * b.limbs[j] + r.limbs[i + j];
        r.limbs[i + j] = static_cast<uint32_t>(carry);
        carry >>= 32;
      }
      r.limbs[i + b.limbs.size()] = static_cast<uint32_t>(carry);
    }
    r.Trim();
    return r;
  }
};

// The exact sign of (to.x - from.x) (p.z - from.z) - (to.z - from.z) (p.x - from.x).
inline int Orientation(engine::Vec3 from, engine::Vec3 to, engine::Vec3 p) {
  const BigInt fx = BigInt::ScaledFloat(from.x), fz = BigInt::ScaledFloat(from.z);
  const BigInt lineX = BigInt::ScaledFloat(to.x) - fx, lineZ = BigInt::ScaledFloat(to.z) - fz;
  const BigInt pointX = BigInt::ScaledFloat(p.x) - fx, pointZ = BigInt::ScaledFloat(p.z) - fz;
  return (lineX * pointZ - lineZ * pointX).Sign();
}

// Whether the segments a-b and c-d cross properly, each strictly through the other's line.
inline bool CrossProperly(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, engine::Vec3 d) {
  return Orientation(a, b, c) * Orientation(a, b, d) < 0 &&
         Orientation(c, d, a) * Orientation(c, d, b) < 0;
}

// The rule's float side tests, one step after another as the rule states them: normalise the
// 3D differences, take the ground-plane cross products and require their product below zero.
inline bool FloatSideTestsPass(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, engine::Vec3 d) {
  auto cross = [](engine::Vec3 u, engine::Vec3 v) { return u.x * v.z - u.z * v.x; };
  const engine::Vec3 dir0 = (a - b).Normalized();
  const engine::Vec3 dirI = (c - d).Normalized();
  const engine::Vec3 d1 = (a - c).Normalized();
  const engine::Vec3 d2 = (a - d).Normalized();
  if (!(cross(dir0, d1) * cross(dir0, d2) < 0)) {
    return false;
  }
  const engine::Vec3 e1 = (c - a).Normalized();
  const engine::Vec3 e2 = (c - b).Normalized();
  return cross(dirI, e1) * cross(dirI, e2) < 0;
}

// The rule's crossing point by Cramer's rule in 32-bit floats, operation for operation.
inline engine::Vec3 FloatCrossingPoint(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c,
                                       engine::Vec3 d) {
  const float k1 = (b.x - a.x) * a.z - (b.z - a.z) * a.x;
  const float k2 = (d.x - c.x) * c.z - (d.z - c.z) * c.x;
  const float det = (a.z - b.z) * (d.x - c.x) - (b.x - a.x) * (c.z - d.z);
  return {(k1 * (d.x - c.x) - (b.x - a.x) * k2) / det, 0,
          ((a.z - b.z) * k2 - k1 * (c.z - d.z)) / det};
}

// Whether two point lists hold the same floats bit for bit (0 and -0 differ, as they would in
// any further arithmetic on them).
inline bool BitEqual(const std::vector<engine::Vec3>& a, const std::vector<engine::Vec3>& b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (std::bit_cast<uint32_t>(a[k].x) != std::bit_cast<uint32_t>(b[k].x) ||
        std::bit_cast<uint32_t>(a[k].y) != std::bit_cast<uint32_t>(b[k].y) ||
        std::bit_cast<uint32_t>(a[k].z) != std::bit_cast<uint32_t>(b[k].z)) {
      return false;
    }
  }
  return true;
}

// What one loop test of a trail should decide, and what the float tests alone would have.
struct Decision {
  std::optional<std::vector<engine::Vec3>> loop;  // the polygon of the crossing that counts
  int floatOnly = 0;  // segments the float tests pass that exact geometry does not cross
};

// The float rule filtered by exact geometry: the oldest segment that the float side tests pass,
// that crosses the newest one properly in exact arithmetic and whose float crossing point is
// finite; its polygon built as the rule builds it (copy the trail, drop its first i + 1 points
// and its last, put the crossing point at both ends).
inline Decision Decide(const std::vector<engine::Vec3>& trail) {
  Decision decision;
  if (trail.size() < 3) {
    return decision;
  }
  const std::size_t n = trail.size();
  const engine::Vec3 a = trail[n - 2];
  const engine::Vec3 b = trail[n - 1];
  for (std::size_t i = 0; i + 2 < n; ++i) {
    const engine::Vec3 c = trail[i];
    const engine::Vec3 d = trail[i + 1];
    if (!FloatSideTestsPass(a, b, c, d)) {
      continue;
    }
    if (!CrossProperly(a, b, c, d)) {
      ++decision.floatOnly;
      continue;
    }
    const engine::Vec3 x = FloatCrossingPoint(a, b, c, d);
    if (!std::isfinite(x.x) || !std::isfinite(x.z)) {
      continue;
    }
    std::vector<engine::Vec3> loop = trail;
    loop.erase(loop.begin(), loop.begin() + static_cast<std::ptrdiff_t>(i + 1));
    loop.pop_back();
    loop.insert(loop.begin(), x);
    loop.push_back(x);
    decision.loop = std::move(loop);
    return decision;
  }
  return decision;
}

}  // namespace exact_reference
