#pragma once

#include <array>

#include <zyl/geometry/ZylQevBSP3PointsPlane.h>
#include <zyl/geometry/ZylQevBSPCartesianPlane.h>

/// Creates planes that no factory interns. The caller is a new plane's only holder.
namespace ZylQevBSPPlaneNS {

/// The normal is (P2 - P1) x (P3 - P1); collinear points are not refused.
ZYL_API ZylQevBSPPlane* Create3PointsPlane(const ZylMathPoint& iP1, const ZylMathPoint& iP2, const ZylMathPoint& iP3);
ZYL_API ZylQevBSPPlane* Create3PointsPlane(const zyl::Coordinates& iP1, const zyl::Coordinates& iP2,
                                           const zyl::Coordinates& iP3);
ZYL_API ZylQevBSPPlane* Create3PointsPlane(const std::array<zyl::Coordinates, 3>& iPoints);

/// Null when a, b and c are all 0.
ZYL_API ZylQevBSPPlane* CreateCartesianPlane(const zyl::PlaneEquation& iEquation);
ZYL_API ZylQevBSPPlane* CreateCartesianPlane(double iA, double iB, double iC, double iD);

/// The equation through a point with a normal, in plain doubles and not normalised.
inline zyl::PlaneEquation CreatePlaneEquation(const ZylMathPoint& iPoint, const ZylMathVector& iNormal) {
  return {iNormal.x, iNormal.y, iNormal.z, -Dot(iNormal, iPoint.AsVector())};
}

/// The same with the normal U x V.
inline zyl::PlaneEquation CreatePlaneEquation(const ZylMathPoint& iPoint, const ZylMathVector& iU,
                                              const ZylMathVector& iV) {
  return CreatePlaneEquation(iPoint, Cross(iU, iV));
}

/// The same through P1 with the normal (P2 - P1) x (P3 - P1).
inline zyl::PlaneEquation CreatePlaneEquation(const ZylMathPoint& iP1, const ZylMathPoint& iP2,
                                              const ZylMathPoint& iP3) {
  return CreatePlaneEquation(iP1, iP2 - iP1, iP3 - iP1);
}

}  // namespace ZylQevBSPPlaneNS
