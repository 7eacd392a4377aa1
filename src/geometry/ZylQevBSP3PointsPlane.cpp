/*
 * Builds a plane through three points and keeps a double equation of it with error bounds.
 * Construction evaluates the equation in filter numbers and, where they cannot hold it, rounds the
 * exact equation instead. The interval and exact forms are computed from the stored points at each
 * call.
 */
#include <zyl/geometry/ZylQevBSP3PointsPlane.h>

#include <limits>

#include "geometry/Formulas.h"

using namespace zyl;

namespace {

/// The axis on which all three points agree, provided that they certainly span a plane.
int FindNormalAxis(const std::array<Coordinates, 3>& points, const Equation<ZylExpDynamic>& equation) {
  for (std::size_t axis = 0; axis < 3; ++axis) {
    const bool isFlat = points[0][axis] == points[1][axis] && points[0][axis] == points[2][axis];
    // The points (0,0,5), (1,0,5) and (0,1,5) agree on z and give 2. Points on one line can agree
    // on an axis too, so that component of the normal must also have a settled sign.
    if (isFlat && equation[axis].Sign() != kUnsettledSign) return static_cast<int>(axis);
  }
  return kNoAxis;
}

/// The double equation of a plane that the filter cannot hold. Intervals overflow and underflow where the filter does.
PlaneEquation EstimateEquation(const ZylQevBSPPlane& plane) {
  const auto [a, b, c, d] = EquationOf<Exact>(plane);
  return {a.Estimate(), b.Estimate(), c.Estimate(), d.Estimate()};
}

}  // namespace

ZylQevBSP3PointsPlane::ZylQevBSP3PointsPlane(const std::array<Coordinates, 3>& iPoints)
    : ZylQevBSPPlane(ZylQevBSPPlaneType::kThreePoints), m_Points(iPoints) {
  Init();
}

void ZylQevBSP3PointsPlane::Init() {
  const auto filtered = EvaluateIn<ZylExpDynamic>([&]<class Number> { return EquationThrough<Number>(m_Points); });
  if (filtered) {
    const auto& [a, b, c, d] = *filtered;
    Approximate({a.value, b.value, c.value, d.value}, a.ErrorBound() + b.ErrorBound() + c.ErrorBound(), d.ErrorBound(),
                FindNormalAxis(m_Points, *filtered));
  } else {
    constexpr double kUnbounded = std::numeric_limits<double>::infinity();
    // Infinite errors make the plane's weight and offset error infinite, so these doubles serve as
    // an estimate and prove nothing about a side.
    Approximate(EstimateEquation(*this), kUnbounded, kUnbounded, kNoAxis);
  }
}

Representation<ZylExpDynamic> ZylQevBSP3PointsPlane::GetStdEquation_ExpDynamic() const {
  return m_Filtered.Lend([&] { return TryEquationOf<ZylExpDynamic>(*this); });
}

Representation<ZylExpInterval> ZylQevBSP3PointsPlane::GetStdEquation_ExpInterval() const {
  return Representation<ZylExpInterval>(TryEquationOf<ZylExpInterval>(*this));
}

Representation<Exact> ZylQevBSP3PointsPlane::GetStdEquation_FloatRing() const {
  return Representation<Exact>(EquationOf<Exact>(*this));
}
