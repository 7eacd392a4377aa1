#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zyl {

/// The sign of a number that its kind of arithmetic cannot settle.
inline constexpr int kUnsettledSign = -2;

}  // namespace zyl

/// A double that carries a bound on its rounding error. The bound holds under rounding to nearest, as long as no
/// operation overflowed or underflowed.
struct ZylExpDynamic {
  static constexpr std::uint32_t kNotComputed = 666;

  double value = kNotComputed;
  double magnitude = kNotComputed;      ///< The same expression on absolute values, with sums for differences.
  std::uint32_t degree = kNotComputed;  ///< How many roundings may have added up.

  ZylExpDynamic() = default;
  ZylExpDynamic(double iValue) : value(iValue), magnitude(std::abs(iValue)), degree(0) {}
  ZylExpDynamic(double iValue, double iMagnitude, std::uint32_t iDegree)
      : value(iValue), magnitude(iMagnitude), degree(iDegree) {}

  /// The difference of two exact doubles, whose error is relative to the result rather than to the operands.
  static ZylExpDynamic Difference(double iA, double iB) { return {iA - iB, std::abs(iA - iB), 1}; }

  /// The exact value lies no further than this from `value`.
  double ErrorBound() const {
    using Limits = std::numeric_limits<double>;
    return (degree + 2) * std::max(magnitude * Limits::epsilon() * 0.5, Limits::min());
  }

  /// 1, -1 or `kUnsettledSign`, never 0: only a finer arithmetic proves a zero.
  int Sign() const {
    const double bound = ErrorBound();
    return value > bound ? 1 : value < -bound ? -1 : zyl::kUnsettledSign;
  }

  ZylExpDynamic operator-() const { return {-value, magnitude, degree}; }

  friend ZylExpDynamic operator+(const ZylExpDynamic& iA, const ZylExpDynamic& iB) {
    return {iA.value + iB.value, iA.magnitude + iB.magnitude, std::max(iA.degree, iB.degree) + 1};
  }
  friend ZylExpDynamic operator-(const ZylExpDynamic& iA, const ZylExpDynamic& iB) { return iA + -iB; }
  friend ZylExpDynamic operator*(const ZylExpDynamic& iA, const ZylExpDynamic& iB) {
    return {iA.value * iB.value, iA.magnitude * iB.magnitude, iA.degree + iB.degree + 1};
  }
};
