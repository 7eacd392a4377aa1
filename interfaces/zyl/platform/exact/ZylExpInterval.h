#pragma once

#include <algorithm>
#include <limits>

#include <zyl/platform/exact/ZylExpDynamic.h>

/// A closed interval of doubles. While a `ZylExpRounding` lives, the result of an operation on finite intervals holds
/// every exact result on their members.
struct ZylExpInterval {
  double lower = ZylExpDynamic::kNotComputed;
  double upper = -lower;

  ZylExpInterval() = default;
  ZylExpInterval(double iValue) : lower(iValue), upper(iValue) {}
  ZylExpInterval(double iLower, double iUpper) : lower(iLower), upper(iUpper) {}

  double Midpoint() const { return (lower + upper) * 0.5; }
  double Width() const { return upper - lower; }

  /// 1, -1, 0 for [0, 0], or `kUnsettledSign`.
  int Sign() const { return lower > 0 ? 1 : upper < 0 ? -1 : lower == 0 && upper == 0 ? 0 : zyl::kUnsettledSign; }

  ZylExpInterval operator-() const { return {-upper, -lower}; }

  friend ZylExpInterval operator+(const ZylExpInterval& iA, const ZylExpInterval& iB) {
    return {-Pin(Pin(-iA.lower) - iB.lower), Pin(Pin(iA.upper) + iB.upper)};
  }
  friend ZylExpInterval operator-(const ZylExpInterval& iA, const ZylExpInterval& iB) { return iA + -iB; }
  friend ZylExpInterval operator*(const ZylExpInterval& iA, const ZylExpInterval& iB) {
    return Hull(iA, iB, [](double a, double b) { return a * b; });
  }
  /// The whole line when the divisor holds 0.
  friend ZylExpInterval operator/(const ZylExpInterval& iA, const ZylExpInterval& iB) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    if (iB.lower <= 0 && iB.upper >= 0) return {-kInfinity, kInfinity};
    return Hull(iA, iB, [](double a, double b) { return a / b; });
  }

  ZylExpInterval& operator+=(const ZylExpInterval& iOther) { return *this = *this + iOther; }
  ZylExpInterval& operator-=(const ZylExpInterval& iOther) { return *this = *this - iOther; }
  ZylExpInterval& operator*=(const ZylExpInterval& iOther) { return *this = *this * iOther; }
  ZylExpInterval& operator/=(const ZylExpInterval& iOther) { return *this = *this / iOther; }

 private:
  /// Hides a value from the optimiser, which would otherwise move arithmetic across a change of the rounding mode.
  static double Pin(double value) {
#if defined(__x86_64__)
    asm volatile("" : "+x"(value));
    return value;
#else
    const volatile double pinned = value;
    return pinned;
#endif
  }

  /// Encloses a product or quotient. A lower bound is the opposite of an upper bound, so one rounding mode serves.
  template <class Operation>
  static ZylExpInterval Hull(const ZylExpInterval& a, const ZylExpInterval& b, Operation apply) {
    const auto largest = [&](double first, double second) {
      return Pin(std::max(std::max(apply(first, b.lower), apply(first, b.upper)),
                          std::max(apply(second, b.lower), apply(second, b.upper))));
    };
    return {-largest(Pin(-a.lower), Pin(-a.upper)), largest(Pin(a.lower), Pin(a.upper))};
  }
};
