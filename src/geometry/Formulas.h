#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include <zyl/geometry/ZylQevBSP3PointsPlane.h>
#include <zyl/geometry/ZylQevBSPPoint.h>

#include "platform/exact/Algebra.h"
#include "platform/exact/Cascade.h"

// The formulas of planes and points, each written once for all kinds of arithmetic.

namespace zyl {

/// (a, b, c, d).
template <class Number>
using Equation = std::array<Number, 4>;

/// (X, Y, Z, W), with W positive.
template <class Number>
using Homogeneous = std::array<Number, 4>;

/// The index of d and of W.
inline constexpr std::size_t kLast = 3;

/// The defining points of a plane that is not Cartesian.
inline const std::array<Coordinates, 3>& DefiningPoints(const ZylQevBSPPlane& plane) {
  return static_cast<const ZylQevBSP3PointsPlane&>(plane).Get3Points();
}

template <class Number>
Triple<Number> Lift(const auto& point) {
  return {point[0], point[1], point[2]};
}

template <class Number>
Triple<Number> Displacement(const auto& from, const auto& to) {
  return {Difference<Number>(to[0], from[0]), Difference<Number>(to[1], from[1]), Difference<Number>(to[2], from[2])};
}

template <class Number>
Triple<Number> NormalThrough(const auto& points) {
  return CrossOf(Displacement<Number>(points[0], points[1]), Displacement<Number>(points[0], points[2]));
}

template <class Number>
Triple<Number> NormalOf(const ZylQevBSPPlane& plane) {
  return plane.IsCartesian() ? Lift<Number>(plane.GetCoords()) : NormalThrough<Number>(DefiningPoints(plane));
}

template <class Number>
Equation<Number> EquationThrough(const std::array<Coordinates, 3>& points) {
  const Triple<Number> normal = NormalThrough<Number>(points);
  return {normal[0], normal[1], normal[2], -DotOf(normal, Lift<Number>(points[0]))};
}

template <class Number>
Equation<Number> EquationOf(const ZylQevBSPPlane& plane) {
  if (!plane.IsCartesian()) return EquationThrough<Number>(DefiningPoints(plane));
  const auto& [a, b, c, d] = plane.GetCoords();
  return {a, b, c, d};
}

/// Cramer's rule, with the six minors of the last two planes shared.
template <class Number>
Homogeneous<Number> Intersect(const Equation<Number>& p, const Equation<Number>& q, const Equation<Number>& r) {
  const auto minor = [&](std::size_t i, std::size_t j) { return q[i] * r[j] - q[j] * r[i]; };
  const Number ab = minor(0, 1), ac = minor(0, 2), ad = minor(0, 3);
  const Number cb = minor(2, 1), bd = minor(1, 3), cd = minor(2, 3);
  const auto& [a, b, c, d] = p;
  return {(d * cb - b * cd) + c * bd, (a * cd + d * ac) - c * ad, (b * ad - a * bd) - d * ab,
          c * ab - (a * cb + b * ac)};
}

template <class Number>
Homogeneous<Number> CoordinatesOf(const ZylQevBSPPoint& point) {
  if (point.IsCartesian()) {
    const auto& [x, y, z] = point.GetApproximatedPoint();
    return {x, y, z, 1.0};
  }
  return Intersect(EquationOf<Number>(*point.GetP1()), EquationOf<Number>(*point.GetP2()),
                   EquationOf<Number>(*point.GetP3()));
}

/// Positive in front of the plane.
template <class Number>
Number Evaluate(const Equation<Number>& plane, const Homogeneous<Number>& point) {
  return DotOf(plane, point) + plane[kLast] * point[kLast];
}

/// A positive multiple of the vector between two points.
template <class Number>
Triple<Number> Direction(const Homogeneous<Number>& from, const Homogeneous<Number>& to) {
  const auto along = [&](std::size_t axis) { return to[axis] * from[kLast] - from[axis] * to[kLast]; };
  return {along(0), along(1), along(2)};
}

/// The equation in one kind of arithmetic, or none when that kind cannot hold it.
template <class Kind>
std::optional<Equation<Kind>> TryEquationOf(const ZylQevBSPPlane& plane) {
  return EvaluateIn<Kind>([&]<class Number> { return EquationOf<Number>(plane); });
}

/// Likewise for a point; also none when it lacks a plane that it needs.
template <class Kind>
std::optional<Homogeneous<Kind>> TryCoordinatesOf(const ZylQevBSPPoint& point) {
  if (!point.IsCartesian() && point.HasPlane(nullptr)) return std::nullopt;
  return EvaluateIn<Kind>([&]<class Number> { return CoordinatesOf<Number>(point); });
}

/// The position of exact coordinates, each to within three units in the last place.
inline ZylMathPoint EstimatePosition(const Homogeneous<Exact>& point) {
  const auto& [x, y, z, w] = point;
  return {x.EstimateQuotient(w), y.EstimateQuotient(w), z.EstimateQuotient(w)};
}

}  // namespace zyl
