/*
 * Makes planes from three points or from an equation, as a new object at each call. The overloads
 * change the form of their arguments and forward, until one reaches NewOrNull, which allocates. A
 * null answer means that memory ran out or that the equation has no normal.
 */
#include <zyl/geometry/ZylQevBSPPlaneNS.h>

#include <new>

#include "geometry/Formulas.h"
#include "geometry/Interning.h"

using namespace zyl;

namespace ZylQevBSPPlaneNS {
namespace {

template <class Plane>
ZylQevBSPPlane* NewOrNull(const auto& definition) {
  // Only a failed allocation becomes null; any other exception from the constructor passes through
  // to the caller.
  try {
    return new Plane(definition);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

ZylQevBSPPlane* Create3PointsPlane(const ZylMathPoint& iP1, const ZylMathPoint& iP2, const ZylMathPoint& iP3) {
  return Create3PointsPlane(Lift<double>(iP1), Lift<double>(iP2), Lift<double>(iP3));
}

ZylQevBSPPlane* Create3PointsPlane(const Coordinates& iP1, const Coordinates& iP2, const Coordinates& iP3) {
  return Create3PointsPlane({iP1, iP2, iP3});
}

ZylQevBSPPlane* Create3PointsPlane(const std::array<Coordinates, 3>& iPoints) {
  return NewOrNull<ZylQevBSP3PointsPlane>(iPoints);
}

ZylQevBSPPlane* CreateCartesianPlane(const PlaneEquation& iEquation) {
  return HasNormal(iEquation) ? NewOrNull<ZylQevBSPCartesianPlane>(iEquation) : nullptr;
}

ZylQevBSPPlane* CreateCartesianPlane(double iA, double iB, double iC, double iD) {
  return CreateCartesianPlane({iA, iB, iC, iD});
}

}  // namespace ZylQevBSPPlaneNS
