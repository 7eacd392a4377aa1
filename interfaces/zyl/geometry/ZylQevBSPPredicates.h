#pragma once

#include <array>
#include <cmath>

#include <zyl/geometry/ZylQevBSPLine.h>
#include <zyl/geometry/ZylQevBSPPlane.h>
#include <zyl/geometry/ZylQevBSPPoint.h>
#include <zyl/geometry/ZylQevExtendedBool.h>
#include <zyl/platform/math/ZylMathPoint.h>
#include <zyl/platform/system/Export.h>

namespace zyl {

/// The stages of `IsPointInFrontOfPlane` that follow its inline filter.
ZYL_API ZylQevExtendedBool SettleSide(const ZylQevBSPPlane& iPlane, const ZylQevBSPPoint& iPoint);
ZYL_API ZylQevExtendedBool SettleSide(const ZylQevBSPPlane& iPlane, const ZylMathPoint& iPoint);

/// The side of a value that is not 0, without a branch for the processor to guess.
inline ZylQevExtendedBool SideOfNonZero(double iValue) {
  return static_cast<ZylQevExtendedBool>(2 * static_cast<int>(iValue > 0) - 1);
}

}  // namespace zyl

/// The geometric decisions of the library. All but the `Fast` ones are exact for finite input; none keeps state, and
/// any thread may call them. Those that answer an `int` sign answer 2 for input that is not finite.
namespace ZylQevBSPPredicates {

/// `kInFront` on the side that the normal points to, `kBehind`, or `kOnPlane`. A few nanoseconds, unless the point is
/// within rounding of a plane that is not one of its own.
inline ZylQevExtendedBool IsPointInFrontOfPlane(const ZylQevBSPPlane& iPlane, const ZylQevBSPPoint& iPoint) {
  if (iPoint.HasPlane(&iPlane)) return zyl::kOnPlane;
  const double value = iPlane.Evaluate(iPoint.GetApproximatedPoint());
  if (std::abs(value) > iPlane.GetErrorBound(iPoint.GetReach())) [[likely]] {
    return zyl::SideOfNonZero(value);
  }
  return zyl::SettleSide(iPlane, iPoint);
}

inline ZylQevExtendedBool IsPointInFrontOfPlane(const ZylQevBSPPlane& iPlane, const ZylMathPoint& iPoint) {
  const double value = iPlane.Evaluate(iPoint);
  if (std::abs(value) > iPlane.GetErrorBound(std::abs(iPoint.x) + std::abs(iPoint.y) + std::abs(iPoint.z))) [[likely]] {
    return zyl::SideOfNonZero(value);
  }
  return zyl::SettleSide(iPlane, iPoint);
}

/// The fourth entry is not read.
inline ZylQevExtendedBool IsPointInFrontOfPlane(const ZylQevBSPPlane& iPlane, const std::array<double, 4>& iPoint) {
  return IsPointInFrontOfPlane(iPlane, ZylMathPoint{iPoint[0], iPoint[1], iPoint[2]});
}

/// The side in plain doubles, which may be wrong for a point very near the plane.
ZYL_API ZylQevExtendedBool IsPointInFrontOfPlaneFast(const ZylQevBSPPlane& iPlane, const ZylQevBSPPoint& iPoint);

inline ZylQevExtendedBool IsPointInFrontOfPlaneFast(const ZylQevBSPPlane& iPlane, const ZylMathPoint& iPoint) {
  const double value = iPlane.Evaluate(iPoint);
  return value == 0 ? zyl::kOnPlane : zyl::SideOfNonZero(value);
}

// These answer `kTrue` or `kFalse`. Both convert to true: compare them.

/// Whether the planes are the same set of points, in either orientation.
ZYL_API ZylQevExtendedBool ArePlanesCoincident(const ZylQevBSPPlane& iP, const ZylQevBSPPlane& iQ);
/// Whether the normals are parallel, in either direction.
ZYL_API ZylQevExtendedBool ArePlanesParallel(const ZylQevBSPPlane& iP, const ZylQevBSPPlane& iQ);
/// Whether two coincident planes face the same way. It does not test that they coincide, and never answers 0.
ZYL_API ZylQevExtendedBool CoincidentOrientation(const ZylQevBSPPlane& iP, const ZylQevBSPPlane& iQ);
/// Whether the normal is not zero.
ZYL_API ZylQevExtendedBool IsPlaneValid(const ZylQevBSPPlane& iPlane);

ZYL_API ZylQevExtendedBool ArePointsEqual(const ZylQevBSPPoint& iA, const ZylQevBSPPoint& iB);
/// Whether A comes strictly after B, by x, then y, then z.
ZYL_API ZylQevExtendedBool LexicographicOrder(const ZylQevBSPPoint& iA, const ZylQevBSPPoint& iB);
ZYL_API ZylQevExtendedBool IsPointOnLine(const ZylQevBSPLine& iLine, const ZylQevBSPPoint& iPoint);
/// Whether the point's planes meet in one point; `kUndefined` when one is missing.
ZYL_API ZylQevExtendedBool IsPointValid(const ZylQevBSPPoint& iPoint);

/// 1 when the plane strictly separates two of the eight corners, else 0. `oSide`, when given, is 0 for a crossing, else
/// the side of the corners that are off the plane, or `kUndecided` when none is. A list of fewer corners is judged by
/// those it holds; a null plane crosses nothing.
ZYL_API int IsCrossingOBB(const ZylQevBSPPlane* iPlane, const ZylListValZylMathPoint& iCorners,
                          ZylQevExtendedBool* oSide = nullptr);
ZYL_API int IsCrossingOBB(const ZylQevBSPPlane* iPlane, const std::array<ZylMathPoint, 8>& iCorners,
                          ZylQevExtendedBool* oSide = nullptr);

/// The sign of the determinant whose rows are the three normals.
ZYL_API int SignOf3PlanesDeterminant(const ZylQevBSPPlane& iP1, const ZylQevBSPPlane& iP2, const ZylQevBSPPlane& iP3);

/// The sign of N1 . ((B - A) x N2), N1 and N2 being the planes' normals.
ZYL_API int SignOfTripleProduct(const ZylQevBSPPlane& iP1, const ZylQevBSPPlane& iP2, const ZylQevBSPPoint& iA,
                                const ZylQevBSPPoint& iB);
/// The sign of N . ((B - A) x (D - B)): positive when A, B, D turn counter-clockwise around the plane's normal.
ZYL_API int SignOfTripleProduct(const ZylQevBSPPlane& iPlane, const ZylQevBSPPoint& iA, const ZylQevBSPPoint& iB,
                                const ZylQevBSPPoint& iD);

/// The sign of nz^2 - t^2 |n|^2 for the triangle's normal n: positive when the cosine of its angle with the z axis
/// exceeds the tolerance t in magnitude.
ZYL_API int GetSignOfNormalSignAngleDiff(const std::array<ZylMathPoint, 3>& iTriangle, double iTolerance);

ZYL_API int SignOf3DimDotProduct(const std::array<double, 3>& iP, const std::array<double, 3>& iQ);

}  // namespace ZylQevBSPPredicates
