/*
 * Answers questions about the relative position of planes and points without letting rounding
 * decide. Many go first through shortcuts, such as equal addresses, planes across an axis or a
 * double value that exceeds its error bound. What stays open is written as a formula for any
 * number type and handed to SignOf or AreAllZero.
 */
#include <zyl/geometry/ZylQevBSPPredicates.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "geometry/AxisEquation.h"
#include "geometry/Coincidence.h"
#include "geometry/ErrorBounds.h"
#include "geometry/Formulas.h"
#include "platform/system/Messages.h"

using namespace zyl;

namespace ZylQevBSPPredicates {
namespace {

constexpr int kNbCorners = 8;

ZylQevExtendedBool ToAnswer(bool value) { return value ? kTrue : kFalse; }

bool AreCartesian(const ZylQevBSPPlane& p, const ZylQevBSPPlane& q) { return p.IsCartesian() && q.IsCartesian(); }

/// Whether the double normals cross by more than their errors can explain.
bool AreCertainlyOblique(const ZylQevBSPPlane& p, const ZylQevBSPPlane& q) {
  // Each component is a difference of two products, so its error scales with both weights.
  // Exceeding the bound proves the planes oblique; staying below it proves nothing, and callers
  // must test further.
  const double bound = 2 * kErrorUnit * p.GetWeight() * q.GetWeight();
  return std::ranges::any_of(CrossOf(p.GetCoords(), q.GetCoords()), [&](double c) { return std::abs(c) > bound; });
}

/// The exact sign of a coefficient.
int SignOfCoefficient(const ZylQevBSPPlane& plane, std::size_t index) {
  const double value = plane.GetCoords()[index];
  const double error = index == kLast ? plane.GetOffsetError() : plane.GetWeight() * kErrorUnit;
  if (plane.IsCartesian() || std::abs(value) > error) return SignOfDouble(value);
  if (index != kLast && plane.GetNormalAxis() != kNoAxis) return SignOfDouble(value);
  return SignOf([&]<class Number> { return EquationOf<Number>(plane)[index]; });
}

/// The sign of a's coordinate minus b's.
int CompareAlong(std::size_t axis, const ZylQevBSPPoint& a, const ZylQevBSPPoint& b) {
  const double gap = a.GetApproximatedPoint()[axis] - b.GetApproximatedPoint()[axis];
  // The doubles decide when the gap exceeds both errors together: with 1e-12 and 2e-12, a gap of
  // 5e-12 settles it and one of 2e-12 does not.
  if (std::abs(gap) > a.GetUncertainty() + b.GetUncertainty() || (a.IsCartesian() && b.IsCartesian())) {
    return SignOfDouble(gap);
  }
  if (!b.IsCartesian()) {
    for (const ZylQevBSPPlane* plane : b.GetPlanes()) {
      if (plane->GetNormalAxis() != static_cast<int>(axis)) continue;
      // b lies on this plane, which is perpendicular to the axis, so a's side of the plane gives
      // the order along the axis, once Facing has accounted for the way the normal points.
      return AxisEquation(*plane).Facing() * IsPointInFrontOfPlane(*plane, a);
    }
  }
  return SignOf([&]<class Number> { return Direction(CoordinatesOf<Number>(b), CoordinatesOf<Number>(a))[axis]; });
}

bool LiesOnPlanesOf(const auto& point, const ZylQevBSPPoint& other) {
  return std::ranges::all_of(other.GetPlanes(),
                             [&](const auto* plane) { return IsPointInFrontOfPlane(*plane, point) == kOnPlane; });
}

int IsCrossing(const ZylQevBSPPlane& plane, std::span<const ZylMathPoint> corners, ZylQevExtendedBool* commonSide) {
  ZylQevExtendedBool common = kUndecided;
  for (std::size_t i = 0; i < corners.size() && common != kUndefined; ++i) {
    const ZylQevExtendedBool side = IsPointInFrontOfPlane(plane, corners[i]);
    // Corners on the plane have no say. The first other corner sets the side, and a differing one
    // makes it kUndefined and ends the loop. With all on the plane it stays kUndecided.
    if (side != kOnPlane) common = common == kUndecided || common == side ? side : kUndefined;
  }
  if (commonSide) *commonSide = common;
  return common == kUndefined ? 1 : 0;
}

}  // namespace

ZylQevExtendedBool ArePlanesParallel(const ZylQevBSPPlane& iP, const ZylQevBSPPlane& iQ) {
  if (&iP == &iQ || HaveSameNormalAxis(iP, iQ)) return kTrue;
  if (AreCertainlyOblique(iP, iQ)) return kFalse;
  if (AreCartesian(iP, iQ)) return ToAnswer(AreProportional(iP.GetCoords(), iQ.GetCoords(), kLast));
  return ToAnswer(AreAllZero([&]<class Number> { return CrossOf(NormalOf<Number>(iP), NormalOf<Number>(iQ)); }));
}

ZylQevExtendedBool ArePlanesCoincident(const ZylQevBSPPlane& iP, const ZylQevBSPPlane& iQ) {
  if (&iP == &iQ) return kTrue;
  if (AreCertainlyOblique(iP, iQ)) return kFalse;
  if (HaveSameNormalAxis(iP, iQ)) return ToAnswer(AxisEquation(iP).SideOf(AxisEquation(iQ)) == 0);
  if (AreCartesian(iP, iQ)) return ToAnswer(AreProportional(iP.GetCoords(), iQ.GetCoords()));
  return ToAnswer(AreAllZero([&]<class Number> {
    const Equation<Number> p = EquationOf<Number>(iP);
    const Equation<Number> q = EquationOf<Number>(iQ);
    // Two equations describe one plane when all six minors vanish. (1, 0, 0, -2) and (2, 0, 0, -4)
    // give 0 throughout; with -5 the minor of 0 and 3 is -1. Opposite normals count as coincident.
    const auto minor = [&](std::size_t i, std::size_t j) { return p[i] * q[j] - p[j] * q[i]; };
    return std::array{minor(0, 1), minor(0, 2), minor(0, 3), minor(1, 2), minor(1, 3), minor(2, 3)};
  }));
}

ZylQevExtendedBool CoincidentOrientation(const ZylQevBSPPlane& iP, const ZylQevBSPPlane& iQ) {
  if (&iP == &iQ) return kTrue;
  for (std::size_t i = 0; i <= kLast; ++i) {
    // For coincident planes the equations differ by one factor, so a single pair of opposite signs
    // shows it to be negative: (0, 0, 1, -3) against (0, 0, -2, 6) stops at index 2.
    if (SignOfCoefficient(iP, i) * SignOfCoefficient(iQ, i) == -1) return kFalse;
  }
  return kTrue;
}

ZylQevExtendedBool IsPlaneValid(const ZylQevBSPPlane& iPlane) {
  return ToAnswer(!AreAllZero([&]<class Number> { return NormalOf<Number>(iPlane); }));
}

ZylQevExtendedBool ArePointsEqual(const ZylQevBSPPoint& iA, const ZylQevBSPPoint& iB) {
  if (&iA == &iB) return kTrue;
  // The same three planes in any order define the same point. Null planes are ruled out, since two
  // points without planes would match here whatever their coordinates.
  if (iA.HasPlane(iB.GetP1()) && !iA.HasPlane(nullptr) && std::ranges::is_permutation(iA.GetPlanes(), iB.GetPlanes())) {
    return kTrue;
  }
  if (iA.IsCartesian() && iB.IsCartesian()) return ToAnswer(iA.GetApproximatedPoint() == iB.GetApproximatedPoint());
  if (iA.IsCartesian()) return ToAnswer(LiesOnPlanesOf(iA.GetApproximatedPoint(), iB));
  if (iB.IsCartesian()) return ToAnswer(LiesOnPlanesOf(iB.GetApproximatedPoint(), iA));
  return ToAnswer(LiesOnPlanesOf(iB, iA));
}

ZylQevExtendedBool LexicographicOrder(const ZylQevBSPPoint& iA, const ZylQevBSPPoint& iB) {
  if (&iA == &iB) return kFalse;
  for (std::size_t axis = 0; axis < 3; ++axis) {
    // The first axis that differs decides, and kTrue means that iA comes after iB, as for (1, 2,
    // 4) against (1, 2, 3). Equal points give kFalse both ways, as a strict order needs.
    if (const int sign = CompareAlong(axis, iA, iB); sign != 0) return ToAnswer(sign == 1);
  }
  return kFalse;
}

ZylQevExtendedBool IsPointOnLine(const ZylQevBSPLine& iLine, const ZylQevBSPPoint& iPoint) {
  return ToAnswer(IsPointInFrontOfPlane(*iLine.first, iPoint) == kOnPlane &&
                  IsPointInFrontOfPlane(*iLine.second, iPoint) == kOnPlane);
}

ZylQevExtendedBool IsPointValid(const ZylQevBSPPoint& iPoint) {
  if (iPoint.HasPlane(nullptr)) return kUndefined;
  return ToAnswer(SignOf3PlanesDeterminant(*iPoint.GetP1(), *iPoint.GetP2(), *iPoint.GetP3()) != 0);
}

int IsCrossingOBB(const ZylQevBSPPlane* iPlane, const ZylListValZylMathPoint& iCorners, ZylQevExtendedBool* oSide) {
  if (IsNull(iPlane, "iPlane")) return 0;
  const auto nbCorners = static_cast<std::size_t>(std::clamp(iCorners.Size(), 0, kNbCorners));
  return IsCrossing(*iPlane, std::span(iCorners.begin(), nbCorners), oSide);
}

int IsCrossingOBB(const ZylQevBSPPlane* iPlane, const std::array<ZylMathPoint, 8>& iCorners,
                  ZylQevExtendedBool* oSide) {
  if (IsNull(iPlane, "iPlane")) return 0;
  return IsCrossing(*iPlane, iCorners, oSide);
}

int SignOf3PlanesDeterminant(const ZylQevBSPPlane& iP1, const ZylQevBSPPlane& iP2, const ZylQevBSPPlane& iP3) {
  const double determinant = DeterminantOf(iP1.GetCoords(), iP2.GetCoords(), iP3.GetCoords());
  if (std::abs(determinant) > CramerErrors(iP1, iP2, iP3).OfW()) return SignOfDouble(determinant);
  // A repeated plane makes two rows equal and the determinant exactly 0, which spares the further
  // evaluation that such a case would otherwise reach.
  if (&iP1 == &iP2 || &iP2 == &iP3 || &iP3 == &iP1) return 0;
  return SignOf(
      [&]<class Number> { return DeterminantOf(NormalOf<Number>(iP1), NormalOf<Number>(iP2), NormalOf<Number>(iP3)); });
}

int SignOfTripleProduct(const ZylQevBSPPlane& iP1, const ZylQevBSPPlane& iP2, const ZylQevBSPPoint& iA,
                        const ZylQevBSPPoint& iB) {
  return SignOf([&]<class Number> {
    return DeterminantOf(NormalOf<Number>(iP1), Direction(CoordinatesOf<Number>(iA), CoordinatesOf<Number>(iB)),
                         NormalOf<Number>(iP2));
  });
}

int SignOfTripleProduct(const ZylQevBSPPlane& iPlane, const ZylQevBSPPoint& iA, const ZylQevBSPPoint& iB,
                        const ZylQevBSPPoint& iD) {
  return SignOf([&]<class Number> {
    const Homogeneous<Number> b = CoordinatesOf<Number>(iB);
    // Tells the turn at iB seen against the normal: from (0, 0, 0) through (1, 0, 0) to (1, 1, 0)
    // with normal Z gives 1, and points in line give 0.
    return DeterminantOf(Direction(CoordinatesOf<Number>(iA), b), Direction(b, CoordinatesOf<Number>(iD)),
                         NormalOf<Number>(iPlane));
  });
}

int GetSignOfNormalSignAngleDiff(const std::array<ZylMathPoint, 3>& iTriangle, double iTolerance) {
  return SignOf([&]<class Number> {
    const Triple<Number> normal = NormalThrough<Number>(iTriangle);
    const Number tolerance = iTolerance;
    // Compares the squared cosine of the angle to Z with the squared tolerance, without root or
    // division. Normal (3, 0, 4) with 0.5 gives 16 - 25 * 0.25 = 9.75, so 1; a triangle without
    // area gives 0.
    return normal[2] * normal[2] - DotOf(normal, normal) * tolerance * tolerance;
  });
}

int SignOf3DimDotProduct(const std::array<double, 3>& iP, const std::array<double, 3>& iQ) {
  return SignOf([&]<class Number> { return DotOf(Lift<Number>(iP), Lift<Number>(iQ)); });
}

}  // namespace ZylQevBSPPredicates
