#include <zyl/geometry/ZylQevBSPPlaneNS.h>

#include "geometry/Formulas.h"

using namespace zyl;

namespace ZylQevBSPPlaneNS {

ZylQevBSPPlane* Create3PointsPlane(const ZylMathPoint& iP1, const ZylMathPoint& iP2, const ZylMathPoint& iP3) {
  return Create3PointsPlane(Lift<double>(iP1), Lift<double>(iP2), Lift<double>(iP3));
}

ZylQevBSPPlane* Create3PointsPlane(const Coordinates& iP1, const Coordinates& iP2, const Coordinates& iP3) {
  return Create3PointsPlane({iP1, iP2, iP3});
}

ZylQevBSPPlane* Create3PointsPlane(const std::array<Coordinates, 3>& iPoints) {
  return new ZylQevBSP3PointsPlane(iPoints);
}

ZylQevBSPPlane* CreateCartesianPlane(const PlaneEquation& iEquation) {
  if (iEquation[0] == 0 && iEquation[1] == 0 && iEquation[2] == 0) return nullptr;
  return new ZylQevBSPCartesianPlane(iEquation);
}

ZylQevBSPPlane* CreateCartesianPlane(double iA, double iB, double iC, double iD) {
  return CreateCartesianPlane({iA, iB, iC, iD});
}

}  // namespace ZylQevBSPPlaneNS
