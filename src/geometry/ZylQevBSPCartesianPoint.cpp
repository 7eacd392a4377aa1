/*
 * Represents a point whose double coordinates are exact, so that its error is 0. It still carries
 * three planes like every other point: either planes made here across the axes, or planes that the
 * caller names together with the position. The position is stored once and outlasts an exchange of
 * planes; only the orientation, which comes from the planes, is then computed again.
 */
#include <zyl/geometry/ZylQevBSPCartesianPoint.h>

#include <zyl/geometry/ZylQevBSPCartesianPlane.h>
#include <zyl/geometry/ZylQevBSPPredicates.h>

#include "geometry/Formulas.h"

using namespace zyl;

namespace {

Ref<ZylQevBSPCartesianPlane> MakeAxisPlane(const ZylMathPoint& position, std::size_t axis) {
  // For the position (3, 4, 5) and axis 1 this gives (0, 1, 0, -4), the plane y = 4.
  PlaneEquation equation{0, 0, 0, -position[axis]};
  equation[axis] = 1;
  return MakeRef<ZylQevBSPCartesianPlane>(equation);
}

}  // namespace

ZylQevBSPCartesianPoint::ZylQevBSPCartesianPoint(const ZylMathPoint& iPosition)
    : ZylQevBSPPoint(
          ZylQevBSPPointType::kCartesian,
          {MakeAxisPlane(iPosition, 0).get(), MakeAxisPlane(iPosition, 1).get(), MakeAxisPlane(iPosition, 2).get()}) {
  Approximate(iPosition, 0);
}

ZylQevBSPCartesianPoint::ZylQevBSPCartesianPoint(const PlaneTriple& iPlanes, const Coordinates& iPosition)
    : ZylQevBSPPoint(ZylQevBSPPointType::kCartesian, iPlanes) {
  Approximate({iPosition[0], iPosition[1], iPosition[2]}, 0);
  OrientPlanes();
}

ZylQevBSPCartesianPoint::ZylQevBSPCartesianPoint(ZylQevBSPPlane* iP1, ZylQevBSPPlane* iP2, ZylQevBSPPlane* iP3,
                                                 const ZylMathPoint& iPosition)
    : ZylQevBSPCartesianPoint({iP1, iP2, iP3}, Lift<double>(iPosition)) {}

void ZylQevBSPCartesianPoint::OrientPlanes() {
  // The determinant needs all three planes, so with one missing the orientation stays as it was.
  if (HasAllPlanes()) Orient(ZylQevBSPPredicates::SignOf3PlanesDeterminant(*GetP1(), *GetP2(), *GetP3()));
}

Representation<ZylExpDynamic> ZylQevBSPCartesianPoint::GetCartesianRepresentation_ExpDynamic() const {
  return Representation<ZylExpDynamic>(CoordinatesOf<ZylExpDynamic>(*this));
}

Representation<ZylExpInterval> ZylQevBSPCartesianPoint::GetCartesianRepresentation_ExpInterval() const {
  return Representation<ZylExpInterval>(CoordinatesOf<ZylExpInterval>(*this));
}

Representation<Exact> ZylQevBSPCartesianPoint::GetCartesianRepresentation_FloatRing() const {
  return Representation<Exact>(CoordinatesOf<Exact>(*this));
}

Representation<double> ZylQevBSPCartesianPoint::GetApproximatedXYZError() const {
  const auto& [x, y, z] = GetApproximatedPoint();
  return Representation<double>(std::array{x, y, z, 0.0});
}

Coordinates ZylQevBSPCartesianPoint::GetApproximatedXYZ() const { return Lift<double>(GetApproximatedPoint()); }

bool ZylQevBSPCartesianPoint::ReplacePlaneByEquivalentPlane(ZylQevBSPPlane* iNewPlane, ZylQevBSPPlane* iOldPlane) {
  if (!ReplacePlane(iNewPlane, iOldPlane)) return false;
  // The new plane may face the other way, which turns the sign of the determinant, while the
  // position holds for any equivalent plane.
  OrientPlanes();
  return true;
}
