#include "platform/mesh/Orientation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include <zyl/platform/exact/ZylExpSignOfDeterminant.h>

#include "platform/exact/Cascade.h"

namespace zyl {
namespace {

template <class Number>
Number Volume(const ZylMathPoint& a, const ZylMathPoint& b, const ZylMathPoint& c, const ZylMathPoint& d) {
  const auto fromA = [&](const ZylMathPoint& p) {
    return std::array{Number(p.x) - Number(a.x), Number(p.y) - Number(a.y), Number(p.z) - Number(a.z)};
  };
  const auto u = fromA(b);
  const auto v = fromA(c);
  const auto w = fromA(d);
  return w[0] * (u[1] * v[2] - u[2] * v[1]) + w[1] * (u[2] * v[0] - u[0] * v[2]) + w[2] * (u[0] * v[1] - u[1] * v[0]);
}

/// The usual ways for four mesh vertices to be coplanar, which need no arithmetic.
bool ArePlainlyCoplanar(const ZylMathPoint& a, const ZylMathPoint& b, const ZylMathPoint& c, const ZylMathPoint& d) {
  const auto agreeOn = [&](int axis) { return a[axis] == d[axis] && b[axis] == d[axis] && c[axis] == d[axis]; };
  return agreeOn(0) || agreeOn(1) || agreeOn(2) || d == a || d == b || d == c || c == a || c == b;
}

/// a - b where it is exact, or none. Whatever the rounding, a difference that loses something loses a multiple of the
/// finer unit in the last place of the two numbers, so the way back from it to that number misses.
std::optional<double> ExactDifference(double a, double b) {
  const double difference = a - b;
  if (a - difference == b && difference + b == a) return difference;
  return std::nullopt;
}

/// The turn of three points near a line, where the differences of their coordinates are exact, as they mostly are
/// along a crease: a comparison of two products then decides it. None where a difference is not exact.
std::optional<int> TurnOfExactDifferences(const ZylMathPoint2D& p, const ZylMathPoint2D& q, const ZylMathPoint2D& r) {
  const std::optional<double> qx = ExactDifference(q.x, p.x);
  const std::optional<double> ry = ExactDifference(r.y, p.y);
  const std::optional<double> qy = ExactDifference(q.y, p.y);
  const std::optional<double> rx = ExactDifference(r.x, p.x);
  if (!qx || !ry || !qy || !rx) return std::nullopt;
  return ZylExpSignOfDeterminant(*qx, *qy, *rx, *ry);
}

/// Whether two of three finite points are at one place: their turn is then exactly none, since its two products are
/// made of the same differences, which the filter cannot tell from a small turn. A sweep tests each side so against its
/// own end.
bool HasTwoAtOnePlace(const ZylMathPoint2D& p, const ZylMathPoint2D& q, const ZylMathPoint2D& r) {
  const bool areFinite =
      std::ranges::all_of(std::array{p.x, p.y, q.x, q.y, r.x, r.y}, [](double value) { return std::isfinite(value); });
  return areFinite && (p == q || q == r || r == p);
}

bool RangesMeet(double a, double b, double c, double d) {
  return std::min(a, b) <= std::max(c, d) && std::min(c, d) <= std::max(a, b);
}

}  // namespace

int Orient(const ZylMathPoint2D& p, const ZylMathPoint2D& q, const ZylMathPoint2D& r) {
  const auto area = [&]<class Number> {
    return Difference<Number>(q.x, p.x) * Difference<Number>(r.y, p.y) -
           Difference<Number>(q.y, p.y) * Difference<Number>(r.x, p.x);
  };
  if (const int sign = SignIn<ZylExpDynamic>(area); sign != kUnsettledSign) return sign;
  if (HasTwoAtOnePlace(p, q, r)) return 0;
  if (const std::optional<int> sign = TurnOfExactDifferences(p, q, r)) return *sign;
  if (const int sign = SignIn<ZylExpInterval>(area); sign != kUnsettledSign) return sign;
  const int sign = SignIn<Exact>(area);
  return sign == kUnsettledSign ? kUndecidedSign : sign;
}

int Orient(const ZylMathPoint& a, const ZylMathPoint& b, const ZylMathPoint& c, const ZylMathPoint& point) {
  const auto volume = [&]<class Number> { return Volume<Number>(a, b, c, point); };
  if (const int sign = SignIn<ZylExpDynamic>(volume); sign != kUnsettledSign) return sign;
  return ArePlainlyCoplanar(a, b, c, point) ? 0 : SignIn<Exact>(volume);
}

bool SegmentsMeet(const ZylMathPoint2D& a, const ZylMathPoint2D& b, const ZylMathPoint2D& c, const ZylMathPoint2D& d) {
  return RangesMeet(a.x, b.x, c.x, d.x) && RangesMeet(a.y, b.y, c.y, d.y) && Orient(a, b, c) * Orient(a, b, d) <= 0 &&
         Orient(c, d, a) * Orient(c, d, b) <= 0;
}

int FindViewAxis(const ZylMathPoint& a, const ZylMathPoint& b, const ZylMathPoint& c) {
  for (const int axis : {2, 1, 0}) {
    if (OrientAlong(axis, a, b, c) != 0) return axis;
  }
  return -1;
}

}  // namespace zyl
